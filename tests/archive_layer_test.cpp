// How the game's paths find their bytes: data.dat beside the data folder
// first, the plain files otherwise, and the kit's loaders reading through it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "archive/ArchiveLayer.h"
#include "archive/ArchiveWriter.h"
#include "archive/DataStream.h"
#include "platform/DataFile.h"
#include "platform/Kit.h"
#include "tests/ArchiveSupport.h"

namespace {

namespace fs = std::filesystem;
using archive::ArchiveLayer;
using archive::PackNode;
using namespace test::archives;

void WriteArchiveFile(const fs::path& path, const PackNode& root, const std::string& key) {
    Bytes bytes;
    ASSERT_TRUE(archive::WriteArchive(root, archive::ArchiveKey::FromString(key), bytes));
    WriteFile(path, bytes);
}

// A game folder of its own as the working directory: data/ with plain
// files, and data.dat whose files say where they came from.
class ArchiveLayerTest : public GameFolderTest {
protected:
    void SetUp() override {
        GameFolderTest::SetUp();
        WriteFile("data/star.png", Text("plain star"));
        WriteFile("data/ひよこ5.png", Text("plain chick"));
        WriteFile("data/only plain.wav", Text("plain only"));
        WriteArchiveFile("data.dat",
                         DirNode("", {FileNode("STAR.PNG", Text("packed star")),
                                      FileNode("ひよこ5.png", Text("packed chick")),
                                      DirNode("sub", {FileNode("deep.bmp", Text("packed deep"))})}),
                         "KorvaMelts");
    }
};

TEST_F(ArchiveLayerTest, ArchiveServesItsFolder) {
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"data\\star.png", "packed star"},
        {"DATA\\Star.Png", "packed star"},
        {"data/star.png", "packed star"},
        {"./data\\sub\\..\\star.png", "packed star"},
        {"data\\ひよこ5.png", "packed chick"},
        {"data\\sub\\deep.bmp", "packed deep"},
        // Found an archive: the plain file is never tried.
        {"data\\only plain.wav", "<fails>"},
        {"data\\sub", "<fails>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadData(c.path), c.expected) << c.path;
    // The same from a path that is already absolute.
    EXPECT_EQ(ReadData((root_ / "data/star.png").string()), "packed star");
}

TEST_F(ArchiveLayerTest, PlainFilesWithoutAnArchive) {
    fs::remove("data.dat");
    ArchiveLayer::Instance().Forget();
    EXPECT_EQ(ReadData("data\\star.png"), "plain star");
    EXPECT_EQ(ReadData("DATA\\STAR.PNG"), "plain star");
    // A folder beside one named as it in capitals is another folder where
    // names keep their case, and the same one where they do not: either way
    // the moon is found, whatever the case it is asked in.
    std::error_code error;
    fs::create_directories("sky/night", error);
    fs::create_directories("sky/NIGHT", error);
    WriteFile("sky/night/moon.png", Text("plain moon"));
    EXPECT_EQ(ReadData("sky\\night\\Moon.Png"), "plain moon");
    EXPECT_EQ(ReadData("data\\ひよこ5.png"), "plain chick");
    EXPECT_EQ(ReadData("data\\only plain.wav"), "plain only");
    EXPECT_EQ(ReadData("data\\moon.png"), "<fails>");
    EXPECT_EQ(ReadData("data"), "<fails>");
    EXPECT_EQ(ReadData(""), "<fails>");
}

TEST_F(ArchiveLayerTest, WalkGoesOnPastWhatIsNoArchive) {
    struct Case {
        const char* what;
        Bytes archive;
    };
    Bytes otherKey;
    ASSERT_TRUE(archive::WriteArchive(DirNode("", {FileNode("star.png", Text("other"))}),
                                      archive::ArchiveKey::FromString("Someone"), otherKey));
    const Case cases[] = {
        {"not an archive", Text("just text, long enough to be read as a header...")},
        {"another key", otherKey},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        WriteFile("data.dat", c.archive);
        ArchiveLayer::Instance().Forget();
        EXPECT_EQ(ReadData("data\\star.png"), "plain star") << c.what;
    }
    // A folder named like an archive is no archive either.
    fs::remove("data.dat");
    fs::create_directories("data.dat");
    ArchiveLayer::Instance().Forget();
    EXPECT_EQ(ReadData("data\\star.png"), "plain star");
}

TEST_F(ArchiveLayerTest, FirstArchiveAlongThePathWins) {
    // outer.dat stands for the folder outer/, inner folders and all.
    WriteArchiveFile("outer.dat",
                     DirNode("", {DirNode("data", {FileNode("star.png", Text("outer star"))})}),
                     "KorvaMelts");
    WriteArchiveFile("outer/data.dat", DirNode("", {FileNode("star.png", Text("inner star"))}),
                     "KorvaMelts");
    EXPECT_EQ(ReadData("outer\\data\\star.png"), "outer star");
    EXPECT_EQ(ReadData("data\\star.png"), "packed star");
    EXPECT_EQ(ReadData("outer\\data\\star.png"), "outer star");
}

TEST_F(ArchiveLayerTest, LastArchiveIsKeptUntilForgotten) {
    EXPECT_EQ(ReadData("data\\star.png"), "packed star");
    // The open archive keeps serving without looking at the disk again.
    fs::remove("data.dat");
    EXPECT_EQ(ReadData("data\\ひよこ5.png"), "packed chick");
    ArchiveLayer::Instance().Forget();
    EXPECT_EQ(ArchiveLayer::Instance().OpenArchiveCount(), 0u);
    EXPECT_EQ(ReadData("data\\star.png"), "plain star");
}

TEST_F(ArchiveLayerTest, ExtensionAndKeySettings) {
    fs::rename("data.dat", "data.dxa");
    SetDXArchiveExtension("");  // none: "DXA", found whatever its case
    EXPECT_EQ(ArchiveLayer::Instance().Extension(), "DXA");
    EXPECT_EQ(ReadData("data\\star.png"), "packed star");
    SetDXArchiveExtension(std::string(64, 'x').c_str());  // too long: none as well
    EXPECT_EQ(ArchiveLayer::Instance().Extension(), "DXA");
    SetDXArchiveExtension("dat");
    EXPECT_EQ(ReadData("data\\star.png"), "plain star");

    // Only the first twelve characters of a key string count.
    WriteArchiveFile("data.dat", DirNode("", {FileNode("star.png", Text("twelve"))}),
                     "KorvaMeltsKo");
    SetDXArchiveKeyString("KorvaMeltsKoXYZ");
    EXPECT_EQ(ArchiveLayer::Instance().KeyString(), "KorvaMeltsKo");
    EXPECT_EQ(ReadData("data\\star.png"), "twelve");
    // An empty key string is none: the filler key.
    WriteArchiveFile("data.dat", DirNode("", {FileNode("star.png", Text("no key"))}), "");
    SetDXArchiveKeyString("");
    EXPECT_EQ(ReadData("data\\star.png"), "no key");
}

TEST_F(ArchiveLayerTest, StreamsReadPiecewiseAndSeekIndependently) {
    Bytes big(100000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t((i * i) >> 5);
    const Bytes noise = Noise(5000, 1);
    WriteArchiveFile("data.dat",
                     DirNode("", {FileNode("big.bin", big), FileNode("noise.bin", noise)}),
                     "KorvaMelts");
    ArchiveLayer::Instance().Forget();

    for (const auto& [path, expected] :
         {std::pair<const char*, const Bytes*>{"data\\big.bin", &big},
          {"data\\noise.bin", &noise}}) {
        SCOPED_TRACE(path);
        archive::DataStream a, b;
        ASSERT_TRUE(ArchiveLayer::Instance().Open(path, a));
        ASSERT_TRUE(ArchiveLayer::Instance().Open(path, b));
        ASSERT_EQ(a.Size(), expected->size());
        Bytes got;
        uint8_t chunk[777];
        size_t n;
        while ((n = a.Read(chunk, sizeof chunk)) > 0)
            got.insert(got.end(), chunk, chunk + n);
        EXPECT_EQ(got, *expected);
        EXPECT_EQ(b.Tell(), 0u);
        EXPECT_EQ(b.Seek(1000), 1000u);
        ASSERT_EQ(b.Read(chunk, 10), 10u);
        EXPECT_TRUE(std::equal(chunk, chunk + 10, expected->begin() + 1000));
        EXPECT_EQ(b.Seek(-5), 0u);
        EXPECT_EQ(b.Seek(int64_t(expected->size()) + 5), expected->size());
        EXPECT_EQ(b.Read(chunk, 10), 0u);
        EXPECT_EQ(a.Seek(int64_t(expected->size()) - 3), expected->size() - 3);
        EXPECT_EQ(a.Read(chunk, 10), 3u);
    }
}

TEST_F(ArchiveLayerTest, OpenStreamsAreLimited) {
    archive::DataStream probe;
    ASSERT_TRUE(ArchiveLayer::Instance().Open("data\\star.png", probe));
    const int before = archive::DataStream::OpenCount();
    std::vector<std::unique_ptr<archive::DataStream>> streams;
    while (archive::DataStream::OpenCount() < archive::DataStream::kMaxOpen) {
        streams.push_back(std::make_unique<archive::DataStream>());
        ASSERT_TRUE(ArchiveLayer::Instance().Open("data\\star.png", *streams.back()));
    }
    archive::DataStream extra;
    EXPECT_FALSE(ArchiveLayer::Instance().Open("data\\star.png", extra));
    streams.pop_back();
    EXPECT_TRUE(ArchiveLayer::Instance().Open("data\\star.png", extra));
    extra.Close();
    streams.clear();
    EXPECT_EQ(archive::DataStream::OpenCount(), before);
}

}  // namespace
