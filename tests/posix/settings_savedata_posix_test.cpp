// Saving the settings where only POSIX gives the means to test it: a full
// disk through a file size limit, symbolic links, permission bits, a folder
// that takes no new file, and a saver killed at random moments.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "audio/MasterVolume.h"
#include "settings/SaveData.h"
#include "tests/TestSupport.h"

namespace {

namespace fs = std::filesystem;

TEST(SaveData, FullDiskDuringSaveLeavesTheOldSettingsWhole) {
    test::ScopedWorkDir dir;
    const char* old = "bgm 1\nse 2\ntips off\n";
    test::SetSaveFile(old);
    SaveData::Instance().SetVolumes(100, 200);
    SaveData::Instance().entries["padding"] = std::string(4096, 'p');

    // A file size limit makes the write fail as a full disk would.
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    SaveData::Instance().Save();
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(test::ReadFile(SaveData::kFileName), old);
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

// Saving where the file is a link, has its own permission bits, or sits in
// a folder that takes no new file. Each case starts from the old settings in
// a fresh folder and saves new ones.
constexpr const char* kOld = "bgm 1\nse 2\ntips off\n";
constexpr const char* kNew = "bgm 10\nse 20\ntips off\n";

struct UnusualSave {
    const char* name;
    std::function<void()> prepare;  // runs after the old settings are read
    const char* file;               // where the settings live
    const char* expected;           // what that file holds after the save
    int mode;                       // its permission bits after the save
    bool complains;                 // the save says on stderr that it failed
    std::function<void()> restore = [] {};
    std::vector<std::string> entries = {};  // the folder afterwards, when given
    size_t padding = 0;                     // bytes of an extra entry in the new settings
};

void RunUnusualSave(const UnusualSave& c) {
    SCOPED_TRACE(c.name);
    test::ScopedWorkDir dir;
    const mode_t mask = umask(022);
    fs::create_directory("real");
    std::ofstream("real/settings.txt", std::ios::binary) << kOld;
    chmod("real/settings.txt", 0644);
    std::ofstream(SaveData::kFileName, std::ios::binary) << kOld;
    chmod(SaveData::kFileName, 0644);
    c.prepare();
    SaveData::Instance().Reload();
    volume_registry::ReloadFromSettings();
    SaveData::Instance().SetVolumes(10, 20);
    if (c.padding > 0)
        SaveData::Instance().entries["padding"] = std::string(c.padding, 'p');

    testing::internal::CaptureStderr();
    SaveData::Instance().Save();
    const std::string complaint = testing::internal::GetCapturedStderr();
    c.restore();
    umask(mask);

    EXPECT_EQ(test::ReadFile(c.file), c.expected);
    struct stat info {};
    ASSERT_EQ(stat(c.file, &info), 0);
    EXPECT_EQ(info.st_mode & 07777, static_cast<mode_t>(c.mode));
    EXPECT_EQ(!complaint.empty(), c.complains) << complaint;
    if (!c.entries.empty()) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator("."))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.entries);
    }
}

// A file size limit fails every write past it, as a full disk would, even
// for root. The limit leaves room for the complaint on the captured stderr.
struct NoWrites {
    rlimit previous{};
    void (*handler)(int) = SIG_DFL;
    void Begin() {
        getrlimit(RLIMIT_FSIZE, &previous);
        handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = previous;
        none.rlim_cur = 1024;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    void End() {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, handler);
    }
};

TEST(SaveData, SaveFindsTheFileBehindLinksAndKeepsItsBits) {
    static NoWrites noWrites;
    const std::vector<std::string> linkAndFolder = {"real", "savedata.txt"};
    const UnusualSave cases[] = {
        {"a link: the file it leads to is saved, the link stays",
         [] {
             fs::remove(SaveData::kFileName);
             fs::create_symlink("real/settings.txt", SaveData::kFileName);
         },
         "real/settings.txt", kNew, 0644, false,
         [] {
             EXPECT_TRUE(fs::is_symlink(SaveData::kFileName));
             EXPECT_EQ(std::distance(fs::directory_iterator("real"), fs::directory_iterator()), 1);
         },
         linkAndFolder},
        {"a chain of links to a file with its own bits",
         [] {
             fs::remove(SaveData::kFileName);
             fs::create_symlink("real/settings.txt", "middle");
             fs::create_symlink("middle", SaveData::kFileName);
             chmod("real/settings.txt", 0600);
         },
         "real/settings.txt",
         kNew,
         0600,
         false,
         [] {
             EXPECT_TRUE(fs::is_symlink("middle"));
             EXPECT_TRUE(fs::is_symlink(SaveData::kFileName));
         },
         {"middle", "real", "savedata.txt"}},
        {"a link to a file not made yet",
         [] {
             fs::remove(SaveData::kFileName);
             fs::remove("real/settings.txt");
             fs::create_symlink("real/settings.txt", SaveData::kFileName);
         },
         "real/settings.txt", "bgm 10\nse 20\ntips on\n", 0644, false,
         [] { EXPECT_TRUE(fs::is_symlink(SaveData::kFileName)); }, linkAndFolder},
        {"the file's own permission bits are kept", [] { chmod(SaveData::kFileName, 0640); },
         SaveData::kFileName, kNew, 0640, false},
        {"the new file's name is taken: written in place",
         [] { fs::create_directory("savedata.txt.tmp"); },
         SaveData::kFileName,
         kNew,
         0644,
         false,
         [] {},
         {"real", "savedata.txt", "savedata.txt.tmp"}},
        {"in place, the write fails half-way: the old file is put back and the save says so",
         [] {
             fs::create_directory("savedata.txt.tmp");
             noWrites.Begin();
         },
         SaveData::kFileName,
         kOld,
         0644,
         true,
         [] { noWrites.End(); },
         {"real", "savedata.txt", "savedata.txt.tmp"},
         4096},
    };
    for (const auto& c : cases)
        RunUnusualSave(c);
}

// Permission bits do not stop root, so these cases need another user.
TEST(SaveData, SaveInAFolderThatTakesNoNewFile) {
    if (geteuid() == 0)
        GTEST_SKIP() << "run as root, for whom a read-only folder or file still takes writes";
    const auto lockFolder = [] { chmod(".", 0555); };
    const auto unlockFolder = [] { chmod(".", 0755); };
    const UnusualSave cases[] = {
        {"a writable file is written in place",
         lockFolder,
         SaveData::kFileName,
         kNew,
         0644,
         false,
         unlockFolder,
         {"real", "savedata.txt"}},
        {"a read-only file stays whole and the save says so",
         [&] {
             chmod(SaveData::kFileName, 0444);
             lockFolder();
         },
         SaveData::kFileName,
         kOld,
         0444,
         true,
         unlockFolder,
         {"real", "savedata.txt"}},
    };
    for (const auto& c : cases)
        RunUnusualSave(c);
}

}  // namespace

// A saver killed at random moments, also in the middle of writing: the file
// always holds one whole version of the settings, never a torn or missing one.
TEST(SaveData, KilledDuringSavesLeavesOneWholeVersion) {
    test::ScopedWorkDir dir;
    const std::string old = "se 2 bgm 1 tips off";  // one line: any save rewrites it
    test::SetSaveFile(old.c_str());
    const std::string first = "bgm 10\nse 20\ntips off\n";
    const std::string second = "bgm 30\nse 40\ntips off\n";
    std::srand(20240607);
    int savedAtLeastOnce = 0;
    for (int round = 0; round < 150; ++round) {
        // The child says when it runs, so that a slow start on a loaded
        // machine does not make every kill land before the first save.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            const char byte = 1;
            if (write(ready[1], &byte, 1) != 1)
                _exit(1);
            for (int i = 0;; ++i) {
                SaveData::Instance().SetVolumes(i % 2 == 0 ? 10 : 30, i % 2 == 0 ? 20 : 40);
                SaveData::Instance().Save();
            }
        }
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        usleep(static_cast<useconds_t>(std::rand() % 20000));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        const std::string now = test::ReadFile(SaveData::kFileName);
        ASSERT_TRUE(now == old || now == first || now == second)
            << "round " << round << " left: " << now;
        savedAtLeastOnce += now != old;
    }
    // The kills landed after saves too, not only before the first one.
    EXPECT_GT(savedAtLeastOnce, 0);
}
