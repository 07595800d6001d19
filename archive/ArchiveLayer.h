// Where the game's data files come from. A path such as "data\star.png" is
// made absolute, and the folders along it are tried as archives (the folder
// "data" as the file data.dat beside it): the first archive that opens
// serves the file, and only when none does is the plain file read.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "archive/Archive.h"
#include "archive/DataStream.h"

namespace archive {

class ArchiveLayer {
public:
    // At most this many archives are kept open.
    static constexpr size_t kMaxArchives = 4096;
    static constexpr size_t kMaxExtension = 63;
    static constexpr size_t kMaxKeyString = 12;

    static ArchiveLayer& Instance();

    // The extension that marks an archive; empty or too long means none, and
    // then "DXA" is used.
    void SetExtension(const char* extension);
    // The key string; longer ones keep their first 12 characters, and an
    // empty one counts as none.
    void SetKeyString(const char* keyString);
    std::string Extension() const;
    std::string KeyString() const;

    // Opens a data file as the game names it. False when it cannot be found,
    // or was found in an archive whose entry or data is broken.
    bool Open(const char* path, DataStream& stream);
    // Reads a whole data file.
    bool ReadFile(const char* path, std::vector<uint8_t>& out);

    // The files of the archive that serves `folder` ("data" for data.dat),
    // as the game writes their paths ("data\\sub\\deep.bmp"), parents'
    // files before their children's. Empty when no archive serves the folder.
    std::vector<std::string> ArchivedFiles(const char* folder);

    // Closes every archive that no stream reads and forgets the last one
    // used, so that archives changed on disk are read anew.
    void Forget();
    size_t OpenArchiveCount() const;

private:
    ArchiveLayer() = default;

    // What a path resolves to: an archive and the entry, or a plain file.
    struct Resolved {
        std::shared_ptr<Archive> archive;
        FileEntry entry;
        std::string plainPath;
    };
    bool Resolve(const char* path, Resolved& resolved);
    std::shared_ptr<Archive> OpenArchive(const std::string& realPath);
    void DropUnused();

    mutable std::mutex mutex_;
    std::string extension_;
    std::string keyString_;
    std::map<std::string, std::shared_ptr<Archive>> archives_;  // by real path
    std::vector<std::string> lastPrefix_;  // upper-cased folders of the last archive
    std::shared_ptr<Archive> lastArchive_;
};

}  // namespace archive
