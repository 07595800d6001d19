// The tests' main. Every test process gets a folder of its own, so that two
// processes at once (ctest -j2) never share a "savedata.txt" and the order of
// the tests cannot change a result; and an environment of its own, so that
// no result depends on the fonts, locale, time zone, home folder, display or
// sound devices of the machine.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "i18n/Catalogue.h"
#include "tests/TestPlatform.h"

namespace {

namespace fs = std::filesystem;

// The folder of one test process, under the build's test folder:
//   work/        the working directory, with data/ linked to the game's data
//   home/        an empty home folder
//   run/         the runtime folder
//   tmp/         TMPDIR, so the tests' temporary files go away with the rest
// Removed with everything in it when the process ends normally; the folders
// of processes that were killed (a test that timed out) are swept away by the
// next process.
class ProcessFolder {
public:
    bool Make() {
        std::error_code error;
        fs::create_directories(NIGHTGLAZE_TEST_RUN_DIR, error);
        SweepOrphans();
        const std::string made =
            test::os::MakeUniqueFolder(std::string(NIGHTGLAZE_TEST_RUN_DIR) + "/process-" +
                                       std::to_string(test::os::ProcessId()) + "-");
        if (made.empty())
            return false;
        root = made;
        for (const char* sub : {"work", "home", "run", "tmp"})
            fs::create_directory(root / sub, error);
        fs::permissions(root / "run", fs::perms::owner_all, error);
        test::os::LinkOrCopyFolder(fs::path(NIGHTGLAZE_GAME_DIR) / "data", root / "work" / "data");
        fs::current_path(root / "work", error);
        return !error;
    }

    ~ProcessFolder() {
        if (root.empty())
            return;
        std::error_code error;
        fs::current_path(root.parent_path(), error);
        test::os::RemoveFolder(root);
    }

    fs::path root;

private:
    // Removes the folders named after a process that no longer runs.
    static void SweepOrphans() {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(NIGHTGLAZE_TEST_RUN_DIR, error)) {
            const std::string name = entry.path().filename().string();
            int pid = 0;
            if (std::sscanf(name.c_str(), "process-%d-", &pid) != 1 || pid <= 0)
                continue;
            if (test::os::ProcessGone(pid))
                test::os::RemoveFolder(entry.path());
        }
    }
};

void Set(const char* name, const fs::path& value) {
    test::os::SetEnv(name, value.string());
}

// Clears every variable whose name starts with `prefix`.
void UnsetAll(const std::string& prefix) {
    for (const std::string& name : test::os::EnvironmentNames()) {
        if (name.compare(0, prefix.size(), prefix) == 0)
            test::os::UnsetEnv(name.c_str());
    }
}

void UseOwnEnvironment(const fs::path& root) {
    // Fonts: only those the build's configuration lists (the font package
    // the setup script installs); the game's own face is registered by the
    // tests as the game registers it.
    Set("FONTCONFIG_FILE", NIGHTGLAZE_TEST_FONTCONFIG_FILE);
    for (const char* name : {"FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "FC_LANG", "FC_DEBUG"})
        test::os::UnsetEnv(name);
    // Locale and time zone.
    UnsetAll("LC_");
    test::os::UnsetEnv("LANGUAGE");
    test::os::SetEnv("LANG", "C.UTF-8");
    test::os::SetEnv("LC_ALL", "C.UTF-8");
    test::os::SetEnv("TZ", test::os::UtcZone());
    tzset();
    // The user's folders.
    Set("HOME", root / "home");
    Set("XDG_CONFIG_HOME", root / "home" / ".config");
    Set("XDG_DATA_HOME", root / "home" / ".local" / "share");
    Set("XDG_CACHE_HOME", root / "home" / ".cache");
    Set("XDG_RUNTIME_DIR", root / "run");
    test::os::UnsetEnv("XDG_CONFIG_DIRS");
    test::os::UnsetEnv("XDG_DATA_DIRS");
    Set("TMPDIR", root / "tmp");
    Set("TMP", root / "tmp");
    Set("TEMP", root / "tmp");
    // No display and no sound device: the tests run the kit headless, and
    // the tests that open a device name the driver they want. None of the
    // user's SDL settings apply.
    test::os::UnsetEnv("DISPLAY");
    test::os::UnsetEnv("WAYLAND_DISPLAY");
    UnsetAll("SDL_");
    test::os::SetEnv("SDL_AUDIODRIVER", "dummy");
}

}  // namespace

int main(int argc, char** argv) {
    ProcessFolder folder;
    if (!folder.Make()) {
        std::fprintf(stderr, "cannot make the test folder under %s\n", NIGHTGLAZE_TEST_RUN_DIR);
        return 1;
    }
    UseOwnEnvironment(folder.root);
    // The game's own texts: the recorded games and the text tests are
    // Japanese, whatever the locale; tests of other languages switch and
    // switch back.
    i18n::Catalogue::Instance().Use(i18n::kSourceLanguage);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
