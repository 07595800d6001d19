// nightglaze-pack from the command line: what a modder types, what comes
// out, and what happens when the archive is not what it should be.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "archive/ArchiveKey.h"
#include "archive/ArchiveWriter.h"
#include "tests/ArchiveSupport.h"
#include "tests/TestPlatform.h"

namespace {

namespace fs = std::filesystem;
using namespace test::archives;

const fs::path kTool = PackTool();

using ToolRun = test::os::ProgramRun;

// Runs the tool with `args`, split at spaces as a shell would, a part in
// single quotes (Q) staying whole.
ToolRun Tool(const std::string& args) {
    std::vector<std::string> argv = {kTool.string()};
    std::string word;
    bool quoted = false;
    bool inWord = false;
    for (char ch : args) {
        if (ch == ' ' && !quoted) {
            if (inWord)
                argv.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (ch == '\'')
            quoted = !quoted;
        else
            word.push_back(ch);
    }
    if (inWord)
        argv.push_back(word);
    return test::os::RunProgram(argv);
}

class ArchiveToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PackToolRuns())
            GTEST_SKIP() << "nightglaze-pack is not built or cannot be run here";
    }
    std::string Q(const fs::path& p) const {
        std::string quoted(1, '\'');
        quoted.append(p.string());
        quoted.push_back('\'');
        return quoted;
    }

    TempFolder folder_{"tool"};
    const fs::path dir_ = folder_.path;
};

TEST_F(ArchiveToolTest, PackListUnpackVerifyRepack) {
    const fs::path in = dir_ / "in";
    Bytes wave(40000);
    for (size_t i = 0; i < wave.size(); ++i)
        wave[i] = uint8_t((i / 9) % 40);
    WriteFile(in / "star.png", Bytes{1, 2, 3, 4, 5});
    WriteFile(in / U8("ひよこ5.png"), wave);
    WriteFile(in / "sub/deep/empty.bin", {});
    WriteFile(in / "font.ttf", Bytes{9});
    fs::create_directories(in / "nothing");

    ToolRun run = Tool("pack --exclude '*.ttf' " + Q(in) + " " + Q(dir_ / "a.dat"));
    ASSERT_EQ(run.code, 0) << run.err;
    run = Tool("list " + Q(dir_ / "a.dat"));
    ASSERT_EQ(run.code, 0) << run.err;
    // Files only, names in byte order ("ひ" after every ASCII name); the
    // wave is stored compressed.
    const std::string head = "star.png\t5\t5\nsub/deep/empty.bin\t0\t0\nひよこ5.png\t40000\t";
    ASSERT_EQ(run.out.substr(0, head.size()), head) << run.out;
    EXPECT_LT(std::stoul(run.out.substr(head.size())), 40000u) << run.out;
    EXPECT_EQ(run.out.find("font.ttf"), std::string::npos);

    run = Tool("verify " + Q(dir_ / "a.dat"));
    EXPECT_EQ(run.code, 0) << run.err;
    run = Tool("unpack " + Q(dir_ / "a.dat") + " " + Q(dir_ / "out"));
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(ReadAll(dir_ / U8("out/ひよこ5.png")), wave);
    EXPECT_EQ(ReadAll(dir_ / "out/star.png"), (Bytes{1, 2, 3, 4, 5}));
    EXPECT_TRUE(fs::is_regular_file(dir_ / "out/sub/deep/empty.bin"));
    EXPECT_TRUE(fs::is_directory(dir_ / "out/nothing"));
    EXPECT_FALSE(fs::exists(dir_ / "out/font.ttf"));

    // Repacking the unpacked tree gives the same archive.
    run = Tool("pack " + Q(dir_ / "out") + " " + Q(dir_ / "b.dat"));
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(ReadAll(dir_ / "a.dat"), ReadAll(dir_ / "b.dat"));

    // --update leaves an archive that already holds the tree alone.
    const auto before = fs::last_write_time(dir_ / "b.dat");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    run = Tool("pack --update " + Q(dir_ / "out") + " " + Q(dir_ / "b.dat"));
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(fs::last_write_time(dir_ / "b.dat"), before);
}

TEST_F(ArchiveToolTest, KeysAndErrors) {
    WriteFile(dir_ / "in/a.txt", Bytes{'a'});
    ASSERT_EQ(Tool("pack --key Other " + Q(dir_ / "in") + " " + Q(dir_ / "a.dat")).code, 0);

    const archive::ArchiveKey key = archive::ArchiveKey::FromString(NIGHTGLAZE_ARCHIVE_KEY);
    char hex[25];
    for (int i = 0; i < 12; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", key.bytes[size_t(i)]);
    EXPECT_EQ(Tool(std::string("key '") + NIGHTGLAZE_ARCHIVE_KEY + "'").out,
              std::string(hex) + "\n");
    EXPECT_EQ(Tool("key").out, std::string(hex) + "\n");  // the game's own key string

    WriteFile(dir_ / "junk.dat", Bytes(100, 0x33));
    struct Case {
        std::string args;
        int code;
        std::string errorHas;
    };
    const Case cases[] = {
        {"list " + Q(dir_ / "a.dat"), 1,
         "a.dat: is not an archive, or was written with another key"},
        {"--key Other list " + Q(dir_ / "a.dat"), 0, ""},
        {"list " + Q(dir_ / "missing.dat"), 1, "missing.dat: no such file"},
        {"verify " + Q(dir_ / "junk.dat"), 1, "junk.dat: is not an archive"},
        {"pack " + Q(dir_ / "nowhere") + " " + Q(dir_ / "x.dat"), 1, "nowhere: is not a folder"},
        {"frobnicate", 2, "unknown command frobnicate"},
        {"list", 2, "list needs ARCHIVE"},
        {"list --bogus x", 2, "unknown option --bogus"},
        {"", 2, "usage: nightglaze-pack"},
        {"unpack --help", 0, ""},
    };
    for (const Case& c : cases) {
        const ToolRun run = Tool(c.args);
        EXPECT_EQ(run.code, c.code) << c.args << "\n" << run.err;
        EXPECT_NE(run.err.find(c.errorHas), std::string::npos) << c.args << "\n" << run.err;
    }
    EXPECT_NE(Tool("unpack --help").out.find("usage: nightglaze-pack unpack"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "x.dat"));
}

// An archive whose folder is named "..": unpacking must not write outside
// the target folder.
TEST_F(ArchiveToolTest, UnpackRefusesNamesThatClimbOut) {
    const archive::PackNode root =
        DirNode("", {DirNode("qq", {FileNode("evil.txt", {'x'})}), FileNode("good.txt", {'g'})});
    const archive::ArchiveKey key = archive::ArchiveKey::FromString("KorvaMelts");
    Bytes bytes;
    ASSERT_TRUE(archive::WriteArchive(root, key, bytes));
    // Rename "qq" to ".." in both forms of its name entry, and fix the parity.
    archive::Unscramble(bytes.data(), bytes.size(), 0, key);
    const char pattern[] = "QQ\0\0qq\0\0";
    auto at = std::search(bytes.begin(), bytes.end(), pattern, pattern + 8);
    ASSERT_NE(at, bytes.end());
    std::memcpy(&*at, "..\0\0..\0\0", 8);
    *(at - 2) = '.' + '.';
    *(at - 1) = 0;
    archive::Unscramble(bytes.data(), bytes.size(), 0, key);
    WriteFile(dir_ / "evil.dat", bytes);

    const ToolRun run = Tool("unpack " + Q(dir_ / "evil.dat") + " " + Q(dir_ / "out/inner"));
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("unsafe name"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir_ / "out/evil.txt"));
    EXPECT_EQ(ReadAll(dir_ / "out/inner/good.txt"), Bytes{'g'});
}

// Links planted in the target folder before unpacking: nothing may be
// written through them, whether they stand for a file, a folder the archive
// holds, or a folder further up an entry's path; everything else is written.
TEST_F(ArchiveToolTest, UnpackNeverWritesThroughLinks) {
    const archive::PackNode root = DirNode(
        "", {FileNode("good.txt", Text("g")), FileNode("star.png", Text("packed star")),
             DirNode("sub", {FileNode("x.png", Text("packed x"))}),
             DirNode("deep",
                     {DirNode("er", {DirNode("est", {FileNode("y.png", Text("packed y"))})})})});
    Bytes bytes;
    ASSERT_TRUE(archive::WriteArchive(root, archive::ArchiveKey::FromString("KorvaMelts"), bytes));
    WriteFile(dir_ / "a.dat", bytes);

    struct Case {
        const char* what;
        const char* link;    // under the target folder
        const char* points;  // under the outside folder
        bool pointsToFolder;
    };
    const Case cases[] = {
        {"a file", "star.png", "victim.png", false},
        {"a file that does not exist yet", "star.png", "new.png", false},
        {"a folder", "sub", "", true},
        {"a parent folder", "deep/er", "", true},
    };
    std::vector<std::string> unmade;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path target = dir_ / "target";
        const fs::path outside = dir_ / "outside";
        fs::remove_all(target);
        fs::remove_all(outside);
        fs::create_directories(outside);
        WriteFile(outside / "victim.png", Bytes{'v'});
        fs::create_directories((target / c.link).parent_path());
        if (!test::os::MakeLink(outside / c.points, target / c.link, c.pointsToFolder)) {
            // Wine makes no reparse points at all; Windows without the
            // privilege makes junctions but no file links.
            unmade.push_back(c.what);
            continue;
        }

        const ToolRun run = Tool("--key KorvaMelts unpack " + Q(dir_ / "a.dat") + " " + Q(target));
        EXPECT_EQ(run.code, 1) << run.err;
        EXPECT_NE(run.err.find("is a link"), std::string::npos) << run.err;
        // The outside folder is as it was, and the link is still a link.
        std::vector<std::string> there;
        for (const auto& entry : fs::recursive_directory_iterator(outside))
            there.push_back(fs::relative(entry.path(), outside).string());
        EXPECT_EQ(there, std::vector<std::string>{"victim.png"});
        EXPECT_EQ(ReadAll(outside / "victim.png"), Bytes{'v'});
        EXPECT_TRUE(test::os::IsLink(target / c.link));
        EXPECT_EQ(ReadAll(target / "good.txt"), Bytes{'g'});
        if (!c.pointsToFolder)
            EXPECT_EQ(ReadAll(target / "sub/x.png"), Text("packed x"));
        else
            EXPECT_EQ(ReadAll(target / "star.png"), Text("packed star"));
    }
    if (!unmade.empty())
        GTEST_SKIP() << unmade.size() << " of " << std::size(cases)
                     << " cases left out: this system made no such link";
}

}  // namespace
