/*
 * Checks the settings store against real files: which pairs it reads, what its getters make of odd
 * values, and which bytes a save leaves on disk. The usual path is to place a file with
 * SetSaveFile, query or change the store and the master volumes, then save and compare the file
 * through SavedText. The store is one instance shared by the tests, so each of them loads it
 * afresh in its own work folder before checking anything.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "audio/MasterVolume.h"
#include "settings/SaveData.h"
#include "tests/TestPlatform.h"
#include "tests/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Also what a save writes after loading a file without one complete pair, such as an empty file or
// the lone token "bgm".
constexpr const char* kDefaultFile = "bgm 128\nse 64\ntips on\n";

// Writes the store out and reads back what landed in the file.
std::string SavedText() {
    SaveData::Instance().Save();
    return test::ReadFile(SaveData::kFileName);
}

// The defaults stand in only when no pair was read at all. One pair is enough to turn them off:
// "bgm 100" alone gives effect 0, not 64, and tips that are not on.
struct FileCase {
    const char* name;
    std::string text;  // the file's bytes
    bool present;
    int music;  // master volumes at start-up
    int effect;
    bool tipsOn;
    std::string saved;  // what Save writes back, untouched
};

TEST(SaveData, ReadsTheFileAsStartUpDoes) {
    test::ScopedWorkDir dir;
    // 3 << 20 is 3145728 bytes of one token, three times what is read, so the cut falls inside it
    // and "tips off" is never reached.
    const std::string huge = "bgm 77\nse 66\n" + std::string(3 << 20, 'x') + " tips off\n";
    const FileCase cases[] = {
        {"missing", "", false, 128, 64, true, kDefaultFile},
        {"empty", "", true, 128, 64, true, kDefaultFile},
        {"white space only", " \n\t\r\n ", true, 128, 64, true, kDefaultFile},
        {"one token", "bgm", true, 128, 64, true, kDefaultFile},
        {"pairs on one line", "se 10 bgm 200\ttips off", true, 200, 10, false,
         "bgm 200\nse 10\ntips off\n"},
        {"only bgm", "bgm 100\n", true, 100, 0, false, "bgm 100\n"},
        {"duplicate key: the first wins", "bgm 50\nbgm 90\n", true, 50, 0, false, "bgm 50\n"},
        {"another key sorts first", "tips on\nse 8\nbgm 7\nalpha 1\n", true, 7, 8, true,
         "alpha 1\nbgm 7\nse 8\ntips on\n"},
        {"out of range stays unclamped", "bgm 300\nse -40\ntips on\n", true, 300, -40, true,
         "bgm 300\nse -40\ntips on\n"},
        {"keys are case-sensitive", "BGM 200\n", true, 0, 0, false, "BGM 200\n"},
        {"tips other than on", "bgm 1 se 2 tips ON", true, 1, 2, false, "bgm 1\nse 2\ntips ON\n"},
        {"digits then letters", "bgm 128abc se +12x tips on", true, 128, 12, true,
         "bgm 128abc\nse +12x\ntips on\n"},
        {"garbled values", "bgm loud se ??? tips maybe", true, 0, 0, false,
         "bgm loud\nse ???\ntips maybe\n"},
        {"overflowing number saturates", "bgm 99999999999999999999 se -99999999999999999999", true,
         2147483647, -2147483647 - 1, false,
         "bgm 99999999999999999999\nse -99999999999999999999\n"},
        {"binary bytes", "\x01\x02\x03 \xff\xfe\n\x7f", true, 0, 0, false,
         "\x01\x02\x03 \xff\xfe\n"},
        {"last key without a value", "bgm 10 se", true, 10, 0, false, "bgm 10\n"},
        // A file edited with a Windows editor: its CRLF line ends are read
        // on every system, and the save writes LF, as everywhere.
        {"CRLF line ends", "bgm 12\r\nse 34\r\ntips off\r\n", true, 12, 34, false,
         "bgm 12\nse 34\ntips off\n"},
        // Only the first mebibyte is read: the endless token is cut there and
        // has no value, so nothing after it counts.
        {"huge", huge, true, 77, 66, false, "bgm 77\nse 66\n"},
    };
    for (const auto& c : cases) {
        // A null pointer stands for a missing file, unlike an empty text. The text is passed as a
        // C string, so a case cannot contain a zero byte.
        test::SetSaveFile(c.present ? c.text.c_str() : nullptr);
        EXPECT_EQ(GetMusicVolume(), c.music) << c.name;
        EXPECT_EQ(GetEffectVolume(), c.effect) << c.name;
        EXPECT_EQ(SaveData::Instance().GetString("tips") == "on", c.tipsOn) << c.name;
        // This comes last because it rewrites the file. No setter has run, so the text shows what
        // loading kept: sorted keys, the first of duplicates, and original value texts such as
        // "128abc" although the number read is 128.
        EXPECT_EQ(SavedText(), c.saved) << c.name;
    }
}

TEST(SaveData, UnreadableFileGivesTheDefaultsAndSavingOverItFails) {
    test::ScopedWorkDir dir;
    // A folder under the file's name cannot be read or replaced as a file even by root, so the
    // test needs no permission bits.
    fs::create_directory(SaveData::kFileName);
    SaveData::Instance().Reload();
    // The master volumes are held apart from the store, so they need their own reload, after the
    // store has its new contents.
    volume_registry::ReloadFromSettings();
    EXPECT_EQ(GetMusicVolume(), 128);
    EXPECT_EQ(GetEffectVolume(), 64);
    EXPECT_EQ(SaveData::Instance().GetString("tips"), "on");
    // Where stderr cannot be captured the save still runs, and the checks on the folder below
    // still count.
    if (test::os::StandardErrorCaptured()) {
        testing::internal::CaptureStderr();
        SaveData::Instance().Save();
        EXPECT_NE(testing::internal::GetCapturedStderr().find("savedata.txt"), std::string::npos);
    } else {
        SaveData::Instance().Save();
    }
    EXPECT_TRUE(fs::is_directory(SaveData::kFileName));
    // Nothing is left behind beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST(SaveData, SettersStoreTextAndSaveWritesExactBytes) {
    // The settings file has a relative name, so the work folder must be entered before the store
    // is loaded or saved.
    test::ScopedWorkDir dir;
    test::SetSaveFile(nullptr);
    SaveData& store = SaveData::Instance();
    // Both numbers lie outside 0 to 255 to show that the setters store them unclamped.
    store.SetVolumes(-3, 1000);
    store.SetTips(false);
    EXPECT_EQ(store.GetInt("bgm"), -3);
    EXPECT_EQ(store.GetString("se"), "1000");
    EXPECT_EQ(SavedText(), "bgm -3\nse 1000\ntips off\n");
    store.SetVolumes(0, 255);
    store.SetTips(true);
    // This text is 21 bytes against 24 for the one before, so leftovers of the longer file would
    // show at its end.
    EXPECT_EQ(SavedText(), "bgm 0\nse 255\ntips on\n");
    EXPECT_EQ(store.GetString("absent"), "");
    // A missing key reads as 0, just as a value without digits does, so GetInt alone cannot tell
    // them apart.
    EXPECT_EQ(store.GetInt("absent"), 0);
}

TEST(SaveData, SaveReplacesTheFileInOneStep) {
    if (!test::os::HardLinksMade())
        GTEST_SKIP() << "no hard links here to tell a replacement from a rewrite";
    test::ScopedWorkDir dir;
    test::SetSaveFile("bgm 1\nse 2\ntips off\n");
    // A second name for the old file: writing in place would change it too,
    // while a replacement leaves it with the old bytes.
    fs::create_hard_link(SaveData::kFileName, "old-settings");
    // The new values must differ from the old ones, or both names would hold equal bytes whichever
    // way the save worked.
    SaveData::Instance().SetVolumes(10, 20);
    EXPECT_EQ(SavedText(), "bgm 10\nse 20\ntips off\n");
    EXPECT_EQ(test::ReadFile("old-settings"), "bgm 1\nse 2\ntips off\n");
    // The two entries are the settings file and its second name; a temporary file left by the save
    // would make three.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2);
}

}  // namespace
