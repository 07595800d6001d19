// What the archive tests share: bytes to pack, the packer's file and folder
// nodes, files on disk, the pack tool, and folders of their own. The tests'
// independent writer of archives is ArchiveBuilder.h.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "archive/ArchiveWriter.h"
#include "platform/DataFile.h"
#include "platform/Kit.h"
#include "tests/TestPlatform.h"

namespace test::archives {

using Bytes = std::vector<uint8_t>;

inline Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Bytes that barely compress, the same for the same seed.
inline Bytes Noise(size_t n, uint32_t seed) {
    Bytes out(n);
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        out[i] = uint8_t(seed >> 24);
    }
    return out;
}

// The time every file node carries, so that a test can see it come back.
inline uint64_t NodeWriteTime() {
    return archive::FileTimeFromUnix(1700000000);
}

inline archive::PackNode FileNode(const std::string& name, Bytes data) {
    archive::PackNode node;
    node.name = name;
    node.data = std::move(data);
    node.written = NodeWriteTime();
    return node;
}

inline archive::PackNode DirNode(const std::string& name, std::vector<archive::PackNode> children) {
    archive::PackNode node;
    node.name = name;
    node.directory = true;
    node.children = std::move(children);
    return node;
}

// A path from UTF-8 text, as the game's names are (a plain string is in the
// system's code page on Windows).
inline std::filesystem::path U8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// Writes the file, making the folders on its way.
inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
inline void WriteFile(const char* path, const Bytes& bytes) {
    WriteFile(U8(path), bytes);
}

// The file's bytes; none when it cannot be read.
inline Bytes ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}
inline Bytes ReadAll(const char* path) {
    return ReadAll(U8(path));
}

// A file as the game reads it, through the archive layer; "<fails>" when
// the game cannot read it.
inline std::string ReadData(const std::string& path) {
    Bytes out;
    if (!kit::ReadDataFile(path.c_str(), out))
        return "<fails>";
    return std::string(out.begin(), out.end());
}

// The packer, built beside the game.
inline std::filesystem::path PackTool() {
    return std::filesystem::path(NIGHTGLAZE_GAME_DIR).parent_path() /
           (std::string("tools/pack/nightglaze-pack") + test::os::ExecutableSuffix());
}

// True when the packer is built and this process can run it.
inline bool PackToolRuns() {
    return test::os::ProcessesRun() && std::filesystem::exists(PackTool());
}

// An empty folder of this process under the temporary folder, removed with
// everything in it at the end.
class TempFolder {
public:
    explicit TempFolder(const std::string& name)
        : path(std::filesystem::temp_directory_path() /
               ("nightglaze_" + name + "_" + std::to_string(test::os::ProcessId()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path path;
};

// A game folder of its own as the working directory, with the archive
// extension and key string the game sets at start-up.
class GameFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(root_);
        SetDXArchiveExtension("dat");
        SetDXArchiveKeyString("KorvaMelts");
    }
    void TearDown() override {
        SetDXArchiveExtension(nullptr);
        SetDXArchiveKeyString(nullptr);
        std::filesystem::current_path(previous_);
    }

    TempFolder folder_{"game"};
    const std::filesystem::path root_ = folder_.path;
    std::filesystem::path previous_;
};

}  // namespace test::archives
