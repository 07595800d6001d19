// Trees packed by the packer's writer and read back by the game's reader:
// every path, size and byte must come back as it went in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive/Archive.h"
#include "archive/ArchiveFormat.h"
#include "archive/ArchiveKey.h"
#include "archive/ArchiveWriter.h"
#include "archive/Compression.h"
#include "tests/ArchiveSupport.h"

namespace {

namespace fs = std::filesystem;
using archive::Archive;
using archive::ArchiveKey;
using archive::PackNode;
using namespace test::archives;

// Something like a sound: a slow wave with a little noise.
Bytes Sound(size_t n) {
    Bytes out(n);
    uint32_t seed = 99;
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        out[i] = uint8_t(128 + ((i / 40) % 64) - 32 + ((seed >> 28) & 1));
    }
    return out;
}

void Flatten(const PackNode& node, const std::string& prefix, std::map<std::string, Bytes>& files,
             std::vector<std::string>& order) {
    for (const PackNode& child : node.children) {
        const std::string path = prefix + child.name;
        order.push_back(path);
        if (child.directory) {
            Flatten(child, path + "/", files, order);
        } else {
            files[path] = child.data;
        }
    }
}

// Noise with a short run of zeros at its end: compression saves a few
// bytes, far less than a 32nd, so it is stored.
Bytes NearlyNoise() {
    Bytes bytes = Noise(6400, 4);
    bytes.insert(bytes.end(), 64, 0);
    return bytes;
}

PackNode Tree(size_t bigSize) {
    return DirNode(
        "",
        {
            FileNode("star.png", Noise(2000, 1)),
            FileNode("ひよこ5.png", Noise(700, 2)),
            FileNode("無題.wav", Sound(bigSize)),
            FileNode("empty.bin", {}),
            FileNode("nearly noise.bin", NearlyNoise()),
            FileNode("one", {7}),
            FileNode("three", {1, 2, 3}),
            FileNode("four", {4, 4, 4, 4}),
            FileNode("five", {5, 5, 5, 5, 5}),
            FileNode("long", Bytes(8195, 'q')),
            DirNode("音", {FileNode("hoshi01.wav", Sound(30000)), DirNode("empty folder", {})}),
            DirNode("a", {DirNode("b", {DirNode("c", {FileNode("deep.txt", Bytes(5000, 'd'))})}),
                          FileNode("noise.bin", Noise(bigSize / 2, 3))}),
        });
}

// Seeds for the fuzz targets: the archives these tests make, and the
// compressed blocks inside them (NIGHTGLAZE_FUZZ_SEEDS names the folder).
void KeepSeed(const std::string& kind, const std::string& name, const Bytes& bytes) {
    const char* dir = std::getenv("NIGHTGLAZE_FUZZ_SEEDS");
    if (dir == nullptr)
        return;
    WriteFile(fs::path(dir) / kind / name, bytes);
}

TEST(ArchiveRoundTrip, PackListReadCompare) {
    const ArchiveKey key = ArchiveKey::FromString("KorvaMelts");
    for (size_t bigSize : {size_t(3000), size_t(3 << 20)}) {
        SCOPED_TRACE(bigSize);
        const PackNode tree = Tree(bigSize);
        Bytes bytes;
        std::string why;
        ASSERT_TRUE(archive::WriteArchive(tree, key, bytes, &why)) << why;
        if (bigSize < 10000) {
            // Kept unscrambled: the fuzzer mutates the structure, and the
            // fallback key opens it as it is.
            Bytes plain = bytes;
            archive::Unscramble(plain.data(), plain.size(), 0, key);
            KeepSeed("archive_fuzz", "tree.dat", plain);
        }

        // Through a real file, as the game and the tool open it.
        const TempFolder folder("roundtrip");
        const fs::path file = folder.path / "tree.dat";
        WriteFile(file, bytes);
        auto opened = Archive::Open(file.string(), key, &why);
        ASSERT_TRUE(opened) << why;
        EXPECT_EQ(opened->header.version, 4);
        EXPECT_EQ(opened->header.codePage, 932u);
        EXPECT_EQ(opened->key, key);

        std::map<std::string, Bytes> files;
        std::vector<std::string> order;
        Flatten(tree, "", files, order);
        std::vector<Archive::Item> items;
        ASSERT_TRUE(opened->List(items, &why)) << why;
        std::vector<std::string> listed;
        listed.reserve(items.size());
        for (const auto& item : items)
            listed.push_back(item.path);
        std::sort(listed.begin(), listed.end());
        std::sort(order.begin(), order.end());
        EXPECT_EQ(listed, order);

        for (const auto& item : items) {
            if (item.entry.IsDirectory())
                continue;
            const Bytes& expected = files.at(item.path);
            EXPECT_EQ(item.entry.size, expected.size()) << item.path;
            EXPECT_EQ(item.entry.written, NodeWriteTime()) << item.path;
            Bytes got;
            EXPECT_TRUE(opened->ReadFile(item.entry, got)) << item.path;
            EXPECT_EQ(got, expected) << item.path;
            // The game finds it by its own name, whatever the case.
            archive::FileEntry found;
            EXPECT_TRUE(opened->Find(item.path, found)) << item.path;
            EXPECT_EQ(found.dataOffset, item.entry.dataOffset) << item.path;
            // Kept raw only when compression would save less than a 32nd:
            // the nearly random file is a little smaller compressed, yet
            // stored.
            if (item.path == "nearly noise.bin") {
                EXPECT_LT(archive::Compress(expected.data(), expected.size()).size(),
                          expected.size());
                EXPECT_TRUE(opened->IsStored(item.entry));
            }
            if (opened->IsStored(item.entry)) {
                const Bytes block = archive::Compress(expected.data(), expected.size());
                EXPECT_GT(block.size() + expected.size() / 32, expected.size()) << item.path;
            } else {
                EXPECT_LE(item.entry.packedSize + item.entry.size / 32, item.entry.size)
                    << item.path;
                if (bigSize < 10000) {
                    Bytes block(item.entry.packedSize);
                    ASSERT_TRUE(
                        opened->ReadAt(opened->DataOffset(item.entry), block.data(), block.size()));
                    KeepSeed("unpack_fuzz", "block-" + std::to_string(item.entry.dataOffset),
                             block);
                }
            }
        }
        archive::FileEntry noise, sound;
        ASSERT_TRUE(opened->Find("star.png", noise));
        ASSERT_TRUE(opened->Find("無題.wav", sound));
        EXPECT_TRUE(opened->IsStored(noise));
        EXPECT_FALSE(opened->IsStored(sound));
    }
}

TEST(ArchiveRoundTrip, RefusesWhatCannotBeRead) {
    const ArchiveKey key = ArchiveKey::FromString("KorvaMelts");
    struct Case {
        const char* what;
        PackNode tree;
    };
    const Case cases[] = {
        {"a name without Shift-JIS form", DirNode("", {FileNode("한국.png", {1})})},
        {"two names differing only in case",
         DirNode("", {FileNode("Star.png", {1}), FileNode("STAR.PNG", {2})})},
        {"an empty name", DirNode("", {FileNode("", {1})})},
        {"a name that climbs", DirNode("", {DirNode("..", {FileNode("x", {1})})})},
        {"a name with a separator", DirNode("", {FileNode("a\\b", {1})})},
    };
    for (const Case& c : cases) {
        Bytes bytes;
        std::string why;
        EXPECT_FALSE(archive::WriteArchive(c.tree, key, bytes, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

}  // namespace
