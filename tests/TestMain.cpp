// The tests' main. Every test process gets a folder of its own, so that two
// processes at once (ctest -j2) never share a "savedata.txt" and the order of
// the tests cannot change a result; and an environment of its own, so that
// no result depends on the fonts, locale, time zone, home folder, display or
// sound devices of the machine.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "i18n/Catalogue.h"

extern char** environ;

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
        std::string pattern = std::string(NIGHTGLAZE_TEST_RUN_DIR) + "/process-" +
                              std::to_string(getpid()) + "-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            return false;
        root = pattern;
        for (const char* sub : {"work", "home", "run", "tmp"})
            fs::create_directory(root / sub, error);
        chmod((root / "run").c_str(), 0700);
        fs::create_directory_symlink(fs::path(NIGHTGLAZE_GAME_DIR) / "data", root / "work" / "data",
                                     error);
        fs::current_path(root / "work", error);
        return !error;
    }

    ~ProcessFolder() {
        if (root.empty())
            return;
        std::error_code error;
        fs::current_path(root.parent_path(), error);
        fs::remove_all(root, error);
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
            if (kill(pid, 0) != 0 && errno == ESRCH) {
                std::error_code ignored;
                fs::remove_all(entry.path(), ignored);
            }
        }
    }
};

void Set(const char* name, const fs::path& value) {
    setenv(name, value.c_str(), 1);
}

// Clears every variable whose name starts with `prefix`.
void UnsetAll(const std::string& prefix) {
    std::vector<std::string> names;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (text.compare(0, prefix.size(), prefix) == 0)
            names.push_back(text.substr(0, text.find('=')));
    }
    for (const std::string& name : names)
        unsetenv(name.c_str());
}

void UseOwnEnvironment(const fs::path& root) {
    // Fonts: only those the build's configuration lists (the font package
    // the setup script installs); the game's own face is registered by the
    // tests as the game registers it.
    Set("FONTCONFIG_FILE", NIGHTGLAZE_TEST_FONTCONFIG_FILE);
    for (const char* name : {"FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "FC_LANG", "FC_DEBUG"})
        unsetenv(name);
    // Locale and time zone.
    UnsetAll("LC_");
    unsetenv("LANGUAGE");
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("TZ", "UTC", 1);
    tzset();
    // The user's folders.
    Set("HOME", root / "home");
    Set("XDG_CONFIG_HOME", root / "home" / ".config");
    Set("XDG_DATA_HOME", root / "home" / ".local" / "share");
    Set("XDG_CACHE_HOME", root / "home" / ".cache");
    Set("XDG_RUNTIME_DIR", root / "run");
    unsetenv("XDG_CONFIG_DIRS");
    unsetenv("XDG_DATA_DIRS");
    Set("TMPDIR", root / "tmp");
    // No display and no sound device: the tests run the kit headless, and
    // the tests that open a device name the driver they want. None of the
    // user's SDL settings apply.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    UnsetAll("SDL_");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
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
