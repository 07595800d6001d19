/*
 * Sets up known process-wide state for a test: the kit, the input latches, the save file, the
 * working directory and the environment. The scoped types pair a change in the constructor with
 * its undoing in the destructor, so several in one test unwind in reverse order of declaration.
 * RunScript feeds input through the kit's frame hook, and TraceOf and TraceOps hand back copies
 * picked from the kit's trace.
 */
#include "tests/TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "audio/MasterVolume.h"
#include "input/Key.h"
#include "input/Mouse.h"
#include "settings/SaveData.h"
#include "tests/TestPlatform.h"

namespace test {

HeadlessSession::HeadlessSession(int64_t seed, bool withFont) {
    kit::ResetForTests();
    kit::UseHeadless(true);
    kit::SetRandomSeed(seed);
    ResetInputLatches();
    initialised = DxLib_Init() >= 0;
    kit::EnableTrace(true);
    kit::ClearTrace();
    if (withFont) {
        AddFontResourceExA("data\\cinecaption227.ttf", FR_PRIVATE, nullptr);
        ChangeFont("しねきゃぷしょん", 0);
    }
}

HeadlessSession::~HeadlessSession() {
    // The hook may hold references to locals of the test body, which are gone by now, so it is
    // dropped before the rest of the teardown.
    kit::SetFrameHook(nullptr);
    RemoveFontResourceExA("data\\cinecaption227.ttf", FR_PRIVATE, nullptr);
    DxLib_End();
    kit::ResetForTests();
}

void ResetInputLatches() {
    Key& key = Key::Instance();
    for (int i = 0; i < 256; ++i)
        key.pressLatch[i] = key.releaseLatch[i] = false;
    Mouse& mouse = Mouse::Instance();
    for (int i = 0; i < 5; ++i)
        mouse.pressLatch[i] = mouse.releaseLatch[i] = false;
}

void SetSaveFile(const char* text) {
    if (text == nullptr) {
        std::remove(SaveData::kFileName);
    } else {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // file before the reload below.
        std::ofstream(SaveData::kFileName, std::ios::binary) << text;
    }
    SaveData::Instance().Reload();
    volume_registry::ReloadFromSettings();
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream out;
    // A file that cannot be opened adds nothing, so the caller gets an empty string, just as for
    // an empty file.
    out << in.rdbuf();
    return out.str();
}

ScopedWorkDir::ScopedWorkDir(bool linkData) {
    namespace fs = std::filesystem;
    previous = fs::current_path().string();
    path = test::os::MakeUniqueFolder((fs::temp_directory_path() / "nightglaze-test-").string());
    if (path.empty())
        return;
    std::error_code error;
    if (linkData)
        test::os::LinkOrCopyFolder(fs::path(previous) / "data", fs::path(path) / "data");
    fs::current_path(path, error);
}

ScopedWorkDir::~ScopedWorkDir() {
    namespace fs = std::filesystem;
    std::error_code error;
    // The process must leave the folder before it is removed: Windows does not delete a current
    // directory.
    fs::current_path(previous, error);
    if (!path.empty())
        test::os::RemoveFolder(path);
}

ScopedEnv::ScopedEnv(const char* name_, const char* value) : name(name_) {
    if (const char* old = std::getenv(name_)) {
        // Copied before SetEnv runs, since changing the variable may invalidate the pointer from
        // getenv.
        previous = old;
        hadValue = true;
    }
    test::os::SetEnv(name_, value);
}

ScopedEnv::~ScopedEnv() {
    if (hadValue)
        test::os::SetEnv(name.c_str(), previous);
    else
        test::os::UnsetEnv(name.c_str());
}

std::vector<kit::TraceEntry> TraceOf(const std::string& op) {
    std::vector<kit::TraceEntry> found;
    for (const auto& entry : kit::Trace()) {
        if (entry.op == op)
            found.push_back(entry);
    }
    return found;
}

std::vector<std::string> TraceOps(bool withPixels) {
    std::vector<std::string> ops;
    for (const auto& entry : kit::Trace()) {
        if (withPixels || entry.op != "DrawPixel")
            ops.push_back(entry.op);
    }
    return ops;
}

void RunScript(const std::vector<InputStep>& steps) {
    // Shared ownership keeps the steps alive in the hook after this function returns. Of two steps
    // for one frame the later wins, and a frame without a step keeps the input as it was.
    auto byFrame = std::make_shared<std::map<int, InputStep>>();
    for (const auto& step : steps)
        (*byFrame)[step.frame] = step;
    kit::SetFrameHook([byFrame](int frame) {
        auto it = byFrame->find(frame);
        if (it == byFrame->end())
            return;
        const InputStep& step = it->second;
        kit::ReleaseAllInput();
        kit::SetMouse(step.mouseX, step.mouseY);
        kit::SetMouseButtons(step.buttons);
        for (int key : step.keys)
            kit::SetKey(key, true);
        if (step.close)
            kit::RequestClose();
    });
}

}  // namespace test
