// Version 4 archives whose names are in another code page than Shift-JIS:
// found by the game through its paths, and unpacked by nightglaze-pack under
// the same names in UTF-8.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/ArchiveLayer.h"
#include "platform/DataFile.h"
#include "platform/Kit.h"
#include "tests/ArchiveBuilder.h"
#include "tests/ArchiveSupport.h"
#include "tests/TestPlatform.h"

namespace {

namespace fs = std::filesystem;
using namespace test::archives;

const fs::path kTool = PackTool();

std::string UpperAscii(std::string text) {
    for (char& ch : text) {
        if (ch >= 'a' && ch <= 'z')
            ch = char(ch - 'a' + 'A');
    }
    return text;
}

// A game folder of its own as the working directory, with data.dat only.
class ArchiveCodePageTest : public GameFolderTest {};

TEST_F(ArchiveCodePageTest, NamesOfOtherCodePages) {
    struct Case {
        uint32_t codePage;
        const char* charset;  // how the archive holds its names
        std::string folder;   // UTF-8
        std::string file;
        bool readable;
    };
    const Case cases[] = {
        // 0 and 65001 have no converter here: the names are taken as UTF-8.
        {0, "UTF-8", "星", "ひよこ5.png", true},
        {65001, "UTF-8", "星", "ひよこ5.png", true},
        // Single-byte, through its converter; é is no letter to raise.
        {1252, "CP1252", "été", "café.png", true},
        // Latin-1 bytes under code page 0 are no UTF-8: no name can reach them.
        {0, "CP1252", "été", "café.png", false},
    };
    const archive::ArchiveKey key = archive::ArchiveKey::FromString("KorvaMelts");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.codePage) + " " + c.charset + " " + c.file);
        const std::string folder = Encode(c.folder, c.charset);
        const std::string file = Encode(c.file, c.charset);
        ASSERT_FALSE(folder.empty() || file.empty());
        const Node root =
            Dir("", {File("Star.png", Text("star")),
                     Dir(folder, {File(file, Text("inner")), File("x.bin", Text("x"))})});
        const Bytes bytes = Scramble(Build(root, 4, c.codePage).plain, key);
        WriteFile("data.dat", bytes);
        archive::ArchiveLayer::Instance().Forget();

        // The game: a path through a folder of the page, and any case of
        // the ASCII letters.
        const std::string inner = c.readable ? "inner" : "<fails>";
        EXPECT_EQ(ReadData("data\\" + c.folder + "\\" + c.file), inner);
        EXPECT_EQ(ReadData("DATA\\" + c.folder + "\\" + UpperAscii(c.file)), inner);
        EXPECT_EQ(ReadData("data\\star.png"), "star");

        if (!PackToolRuns())
            continue;
        const fs::path out = root_ / "out" / std::to_string(&c - cases);
        const test::os::ProgramRun run = test::os::RunProgram(
            {kTool.string(), "--key", "KorvaMelts", "unpack", "data.dat", out.string()});
        EXPECT_EQ(run.code, c.readable ? 0 : 1) << run.err;
        if (c.readable) {
            EXPECT_EQ(ReadAll(out / U8(c.folder) / U8(c.file)), Text("inner"));
            EXPECT_EQ(ReadAll(out / U8(c.folder) / "x.bin"), Text("x"));
            EXPECT_EQ(ReadAll(out / "Star.png"), Text("star"));
        }
    }
    if (!PackToolRuns())
        GTEST_SKIP()
            << "nightglaze-pack is not built or cannot be run here; the game's reads were checked";
}

}  // namespace
