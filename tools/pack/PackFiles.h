// What nightglaze-pack does differently on each system: its arguments and
// names in UTF-8, name patterns, file times, links, and writing an unpacked
// tree without following a link. posix/PackFiles.cpp or
// windows/PackFiles.cpp, chosen by the build.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pack_files {

// The command line in UTF-8. Also makes the output end its lines with LF
// alone, as on every system, so that scripts read the same text anywhere.
std::vector<std::string> Arguments(int argc, char** argv);

// UTF-8 text and paths, both ways.
std::filesystem::path PathOf(const std::string& utf8);
std::string Utf8Of(const std::filesystem::path& path);

// A shell pattern (*, ?, [...]) against the whole text.
bool Matches(const std::string& pattern, const std::string& text);

// The file's last write time as the archive keeps it (100 ns since 1601);
// 0 when unknown.
uint64_t WriteTime(const std::filesystem::path& path);

// True when `path` itself is a link (on Windows any reparse point: a
// symbolic link or a junction).
bool IsLink(const std::filesystem::path& path);

// The folder an archive is unpacked into. Everything below it is made and
// written one name at a time, never through a link: whatever the folder
// holds, nothing written leads out of it.
class Target {
public:
    Target();
    ~Target();
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    // DIR itself may be a link the user gave.
    bool Open(const std::filesystem::path& dir, std::string& why);
    // Makes the folders `parts` that are missing. On failure `failed` is the
    // path of the one that failed and `why` the reason.
    bool Folder(const std::vector<std::string>& parts, std::filesystem::path& failed,
                std::string& why);
    // Writes the plain file `name` in the folder `parts` (made already); the
    // reason when it could not be written, else empty.
    std::string Write(const std::vector<std::string>& parts, const std::string& name,
                      const std::vector<uint8_t>& bytes, uint64_t written);
    void SetFolderTime(const std::vector<std::string>& parts, uint64_t written);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace pack_files
