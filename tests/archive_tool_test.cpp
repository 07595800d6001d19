// nightglaze-pack from the command line: what a modder types, what comes
// out, and what happens when the archive is not what it should be.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive/ArchiveKey.h"
#include "archive/ArchiveWriter.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const fs::path kTool = fs::path(NIGHTGLAZE_GAME_DIR).parent_path() / "tools/pack/nightglaze-pack";

struct ToolRun {
    int code = -1;
    std::string out;
    std::string err;
};

ToolRun Tool(const std::string& args) {
    const fs::path errFile =
        fs::temp_directory_path() / ("nightglaze_tool_err_" + std::to_string(::getpid()));
    const std::string command =
        "'" + kTool.string() + "' " + args + " 2>'" + errFile.string() + "'";
    ToolRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, n);
    const int status = ::pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile);
    run.err.assign(std::istreambuf_iterator<char>(err), {});
    fs::remove(errFile);
    return run;
}

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class ArchiveToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kTool))
            GTEST_SKIP() << "nightglaze-pack is not built";
        dir_ = fs::temp_directory_path() / ("nightglaze_tool_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (!dir_.empty())
            fs::remove_all(dir_);
    }
    std::string Q(const fs::path& p) const { return "'" + p.string() + "'"; }

    fs::path dir_;
};

TEST_F(ArchiveToolTest, PackListUnpackVerifyRepack) {
    const fs::path in = dir_ / "in";
    Bytes wave(40000);
    for (size_t i = 0; i < wave.size(); ++i)
        wave[i] = uint8_t((i / 9) % 40);
    WriteAll(in / "star.png", Bytes{1, 2, 3, 4, 5});
    WriteAll(in / "ひよこ5.png", wave);
    WriteAll(in / "sub/deep/empty.bin", {});
    WriteAll(in / "font.ttf", Bytes{9});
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
    EXPECT_EQ(ReadAll(dir_ / "out/ひよこ5.png"), wave);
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
    ::usleep(20000);
    run = Tool("pack --update " + Q(dir_ / "out") + " " + Q(dir_ / "b.dat"));
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(fs::last_write_time(dir_ / "b.dat"), before);
}

TEST_F(ArchiveToolTest, KeysAndErrors) {
    WriteAll(dir_ / "in/a.txt", Bytes{'a'});
    ASSERT_EQ(Tool("pack --key Other " + Q(dir_ / "in") + " " + Q(dir_ / "a.dat")).code, 0);

    const archive::ArchiveKey key = archive::ArchiveKey::FromString(NIGHTGLAZE_ARCHIVE_KEY);
    char hex[25];
    for (int i = 0; i < 12; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", key.bytes[size_t(i)]);
    EXPECT_EQ(Tool(std::string("key '") + NIGHTGLAZE_ARCHIVE_KEY + "'").out,
              std::string(hex) + "\n");
    EXPECT_EQ(Tool("key").out, std::string(hex) + "\n");  // the game's own key string

    WriteAll(dir_ / "junk.dat", Bytes(100, 0x33));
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
    archive::PackNode root;
    root.directory = true;
    archive::PackNode folder;
    folder.name = "qq";
    folder.directory = true;
    archive::PackNode file;
    file.name = "evil.txt";
    file.data = {'x'};
    folder.children.push_back(file);
    archive::PackNode good;
    good.name = "good.txt";
    good.data = {'g'};
    root.children = {folder, good};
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
    WriteAll(dir_ / "evil.dat", bytes);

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
    auto file = [](const std::string& name, const std::string& text) {
        archive::PackNode node;
        node.name = name;
        node.data = Bytes(text.begin(), text.end());
        return node;
    };
    auto folder = [](const std::string& name, std::vector<archive::PackNode> children) {
        archive::PackNode node;
        node.name = name;
        node.directory = true;
        node.children = std::move(children);
        return node;
    };
    const archive::PackNode root =
        folder("", {file("good.txt", "g"), file("star.png", "packed star"),
                    folder("sub", {file("x.png", "packed x")}),
                    folder("deep", {folder("er", {folder("est", {file("y.png", "packed y")})})})});
    Bytes bytes;
    ASSERT_TRUE(archive::WriteArchive(root, archive::ArchiveKey::FromString("KorvaMelts"), bytes));
    WriteAll(dir_ / "a.dat", bytes);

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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path target = dir_ / "target";
        const fs::path outside = dir_ / "outside";
        fs::remove_all(target);
        fs::remove_all(outside);
        fs::create_directories(outside);
        WriteAll(outside / "victim.png", Bytes{'v'});
        fs::create_directories((target / c.link).parent_path());
        fs::create_symlink(outside / c.points, target / c.link);

        const ToolRun run = Tool("--key KorvaMelts unpack " + Q(dir_ / "a.dat") + " " + Q(target));
        EXPECT_EQ(run.code, 1) << run.err;
        EXPECT_NE(run.err.find("is a link"), std::string::npos) << run.err;
        // The outside folder is as it was, and the link is still a link.
        std::vector<std::string> there;
        for (const auto& entry : fs::recursive_directory_iterator(outside))
            there.push_back(fs::relative(entry.path(), outside).string());
        EXPECT_EQ(there, std::vector<std::string>{"victim.png"});
        EXPECT_EQ(ReadAll(outside / "victim.png"), Bytes{'v'});
        EXPECT_TRUE(fs::is_symlink(target / c.link));
        EXPECT_EQ(ReadAll(target / "good.txt"), Bytes{'g'});
        if (!c.pointsToFolder)
            EXPECT_EQ(ReadAll(target / "sub/x.png"), Text("packed x"));
        else
            EXPECT_EQ(ReadAll(target / "star.png"), Text("packed star"));
    }
}

}  // namespace
