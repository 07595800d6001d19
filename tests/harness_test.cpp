// What every test may count on from the tests' main: a working folder of its
// own that starts empty but for the game's data, and an environment that
// does not come from the machine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "tests/TestPlatform.h"

namespace {

namespace fs = std::filesystem;

TEST(TestHarness, EachProcessStartsInAFolderAndEnvironmentOfItsOwn) {
    const fs::path work = fs::current_path();
    EXPECT_NE(work, fs::path(NIGHTGLAZE_TEST_RUN_DIR)) << "the shared test folder";
    EXPECT_EQ(work.parent_path().parent_path(), fs::path(NIGHTGLAZE_TEST_RUN_DIR));
    // Nothing an earlier or a parallel test wrote: only the link to the data.
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(work)) {
        ++entries;
        EXPECT_EQ(entry.path().filename(), "data");
    }
    EXPECT_EQ(entries, 1);
    EXPECT_TRUE(fs::is_directory("data"));
    EXPECT_TRUE(fs::exists("data/cinecaption227.ttf"));

    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(fs::is_empty(home)) << home;
    EXPECT_EQ(fs::path(home).parent_path(), work.parent_path());
    EXPECT_EQ((fs::temp_directory_path() / "").lexically_normal(),
              (work.parent_path() / "tmp" / "").lexically_normal());
    const char* fonts = std::getenv("FONTCONFIG_FILE");
    ASSERT_NE(fonts, nullptr);
    EXPECT_STREQ(fonts, NIGHTGLAZE_TEST_FONTCONFIG_FILE);

    // Local time is UTC, whatever the machine's zone.
    const std::time_t noon = 12 * 3600;
    std::tm local{};
    ASSERT_TRUE(test::os::LocalTime(noon, local));
    EXPECT_EQ(local.tm_hour, 12);
}

}  // namespace
