// Saving the settings where Windows has its own means: a read-only file
// (the attribute, where POSIX has permission bits).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "audio/MasterVolume.h"
#include "settings/SaveData.h"
#include "tests/TestPlatform.h"
#include "tests/TestSupport.h"

// After the kit's headers, whose names Windows' own would otherwise hide.
#include "platform/windows/SaveWrite.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kOld = "bgm 1\nse 2\ntips off\n";

using test::os::FileFlag;

TEST(SaveDataOnWindows, ReadOnlyFileStaysWholeAndTheSaveSaysSo) {
    test::ScopedWorkDir dir;
    test::SetSaveFile(kOld);
    ASSERT_TRUE(test::os::SetFileFlag(SaveData::kFileName, FileFlag::kReadOnly, true));
    SaveData::Instance().SetVolumes(10, 20);

    testing::internal::CaptureStderr();
    SaveData::Instance().Save();
    const std::string complaint = testing::internal::GetCapturedStderr();

    EXPECT_NE(complaint.find("savedata.txt"), std::string::npos) << complaint;
    EXPECT_EQ(test::ReadFile(SaveData::kFileName), kOld);
    EXPECT_TRUE(test::os::HasFileFlag(SaveData::kFileName, FileFlag::kReadOnly));
    // Nothing left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
    test::os::SetFileFlag(SaveData::kFileName, FileFlag::kReadOnly, false);
}

// The second save replaces the first (a plain rename does not on Windows).
TEST(SaveDataOnWindows, EverySaveReplacesTheLast) {
    test::ScopedWorkDir dir;
    test::SetSaveFile(kOld);
    for (int round = 0; round < 3; ++round) {
        SaveData::Instance().SetVolumes(10 + round, 20);
        testing::internal::CaptureStderr();
        SaveData::Instance().Save();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(test::ReadFile(SaveData::kFileName),
                  "bgm " + std::to_string(10 + round) + "\nse 20\ntips off\n");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

// A disk with room for a few bytes more: Wine has no small volume to fill,
// so the save's writer takes what room there is and then fails as a full
// disk does.
DWORD room = 0;
BOOL WriteIntoLittleRoom(HANDLE file, const void* bytes, DWORD count, DWORD* written) {
    *written = 0;
    const DWORD take = std::min(count, room);
    if (take == 0) {
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    room -= take;
    return save_file::SystemWrite(file, bytes, take, written);
}

// The old file stays whole, or no file comes to be; nothing is left beside
// it; and the save says so.
TEST(SaveDataOnWindows, FullDiskLeavesTheOldFileWholeAndTheSaveSaysSo) {
    struct Case {
        const char* what;
        bool oldFile;
    };
    for (const Case c : {Case{"over an old file", true}, Case{"the first save", false}}) {
        test::ScopedWorkDir dir;
        if (c.oldFile)
            test::SetSaveFile(kOld);
        SaveData::Instance().SetVolumes(10, 20);
        room = 5;
        save_file::writeBytes = WriteIntoLittleRoom;
        testing::internal::CaptureStderr();
        SaveData::Instance().Save();
        const std::string complaint = testing::internal::GetCapturedStderr();
        save_file::writeBytes = save_file::SystemWrite;

        EXPECT_NE(complaint.find("savedata.txt"), std::string::npos) << c.what << ": " << complaint;
        if (c.oldFile) {
            EXPECT_EQ(test::ReadFile(SaveData::kFileName), kOld) << c.what;
        }
        EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()),
                  c.oldFile ? 1 : 0)
            << c.what;
    }
}

}  // namespace
