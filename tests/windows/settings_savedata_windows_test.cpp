// Saving the settings where Windows has its own means: a read-only file
// (the attribute, where POSIX has permission bits).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "audio/MasterVolume.h"
#include "settings/SaveData.h"
#include "tests/TestPlatform.h"
#include "tests/TestSupport.h"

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

}  // namespace
