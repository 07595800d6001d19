// The tests' own writer of archives, byte by byte as the format states it and
// independent of the packer's, so that a fault shared by the reader and the
// packer still shows: every version from 0 to 4, stored and compressed data,
// any code page, and the offsets of each part for tests that damage them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "archive/ArchiveKey.h"
#include "archive/ArchiveName.h"
#include "archive/Compression.h"

namespace test::archives {

using Bytes = std::vector<uint8_t>;

// UTF-8 in another character set ("CP932", "CP1252", or "UTF-8" for the
// text as it stands), through the game's own tables, which the code page test
// holds against the system's converter; empty when a character has no
// counterpart.
inline std::string Encode(const std::string& utf8, const char* charset) {
    const std::string name = charset;
    if (name.rfind("CP", 0) != 0)
        return utf8;
    std::string out;
    if (!archive::ToArchiveCharset(utf8, uint32_t(std::stoul(name.substr(2))), out))
        return "";
    return out;
}

struct Node {
    std::string name;  // in the archive's own bytes
    bool dir = false;
    Bytes stored;  // what lies in the data area
    uint32_t size = 0;
    bool packed = false;
    std::vector<Node> kids;
};

inline Node File(const std::string& name, const Bytes& data) {
    return Node{name, false, data, uint32_t(data.size()), false, {}};
}
inline Node Packed(const std::string& name, const Bytes& data) {
    const Bytes block = archive::Compress(data.data(), data.size());
    return Node{name, false, block, uint32_t(data.size()), true, {}};
}
inline Node Dir(const std::string& name, std::vector<Node> kids) {
    return Node{name, true, {}, 0, false, std::move(kids)};
}

// Lead bytes of double-byte characters. Names of archives before version 4,
// which have no code page, are Shift-JIS; every page but the four below is
// single-byte, 0 included.
inline bool Lead(uint8_t b, uint16_t version, uint32_t codePage) {
    if (version < 4 || codePage == 932)
        return (b >= 0x81 && b <= 0x9F) || b >= 0xE0;
    if (codePage == 936 || codePage == 949 || codePage == 950)
        return b >= 0x80;
    return false;
}

struct Built {
    Bytes plain;                            // not yet scrambled
    std::map<std::string, size_t> entryAt;  // path -> absolute offset of its file entry
    std::map<std::string, size_t> nameAt;   // path -> absolute offset of its name entry
    std::map<std::string, size_t> dataAt;   // path -> absolute offset of its data
    std::map<std::string, size_t> dirAt;    // folder path -> absolute offset of its record
    size_t tableStart = 0, fileTable = 0, dirTable = 0;
};

inline void Put16(Bytes& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
inline void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

// Layout: header, then the table block, then the data (the packer puts the
// data first; the reader must follow the offsets either way). Folders are
// laid out depth first.
inline Built Build(const Node& root, uint16_t version, uint32_t codePage) {
    const size_t header = version >= 4 ? 28 : 24;
    const size_t entrySize = version >= 2 ? 44 : 40;
    Bytes names, files, dirs, data;
    Built built;
    struct Fix {
        std::string path;
        size_t nameRel, entryRel, dataRel, dirRel;
        bool dir;
    };
    std::vector<Fix> fixes;

    std::function<void(const Node&, const std::string&, uint32_t, uint32_t)> lay =
        [&](const Node& folder, const std::string& path, uint32_t selfEntry, uint32_t parent) {
            const uint32_t record = uint32_t(dirs.size());
            dirs.resize(dirs.size() + 16);
            Put32(dirs, record, selfEntry);
            Put32(dirs, record + 4, parent);
            Put32(dirs, record + 8, uint32_t(folder.kids.size()));
            Put32(dirs, record + 12, uint32_t(files.size()));
            fixes.push_back({path, 0, 0, 0, record, true});
            const size_t first = files.size();
            files.resize(files.size() + entrySize * folder.kids.size());
            for (size_t i = 0; i < folder.kids.size(); ++i) {
                const Node& kid = folder.kids[i];
                const size_t e = first + i * entrySize;
                const std::string kidPath = path.empty() ? kid.name : path + "/" + kid.name;
                // Name entry: search form then the name as written.
                const size_t pack = (kid.name.size() + 4) / 4;
                const uint32_t nameRel = uint32_t(names.size());
                names.resize(names.size() + 4 + pack * 8, 0);
                unsigned parity = 0;
                for (size_t c = 0; c < kid.name.size(); ++c) {
                    uint8_t b = uint8_t(kid.name[c]);
                    if (Lead(b, version, codePage) && c + 1 < kid.name.size()) {
                        names[nameRel + 4 + c] = b;
                        names[nameRel + 5 + c] = uint8_t(kid.name[c + 1]);
                        parity += b + uint8_t(kid.name[c + 1]);
                        ++c;
                        continue;
                    }
                    if (b >= 'a' && b <= 'z')
                        b = uint8_t(b - 32);
                    names[nameRel + 4 + c] = b;
                    parity += b;
                }
                std::memcpy(&names[nameRel + 4 + pack * 4], kid.name.data(), kid.name.size());
                Put16(names, nameRel, uint32_t(pack));
                Put16(names, nameRel + 2, parity & 0xFFFF);
                Put32(files, e, nameRel);
                Put32(files, e + 4, kid.dir ? 0x10 : 0x20);
                if (!kid.dir) {
                    Put32(files, e + 32, uint32_t(data.size()));
                    Put32(files, e + 36, kid.size);
                    if (version >= 2)
                        Put32(files, e + 40, kid.packed ? kid.stored.size() : ~0u);
                    fixes.push_back({kidPath, nameRel, e, data.size(), 0, false});
                    data.insert(data.end(), kid.stored.begin(), kid.stored.end());
                } else {
                    fixes.push_back({kidPath, nameRel, e, 0, 0, false});
                }
            }
            for (size_t i = 0; i < folder.kids.size(); ++i) {
                const Node& kid = folder.kids[i];
                if (!kid.dir)
                    continue;
                const size_t e = first + i * entrySize;
                Put32(files, e + 32, uint32_t(dirs.size()));
                if (version >= 2)
                    Put32(files, e + 40, ~0u);
                lay(kid, path.empty() ? kid.name : path + "/" + kid.name, uint32_t(e), record);
            }
        };
    lay(root, "", ~0u, ~0u);

    built.tableStart = header;
    built.fileTable = header + names.size();
    built.dirTable = built.fileTable + files.size();
    const size_t dataStart = built.dirTable + dirs.size();
    Bytes& p = built.plain;
    p.resize(header);
    Put16(p, 0, 0x5844);
    Put16(p, 2, version);
    Put32(p, 4, uint32_t(names.size() + files.size() + dirs.size()));
    Put32(p, 8, uint32_t(dataStart));
    Put32(p, 12, uint32_t(header));
    Put32(p, 16, uint32_t(names.size()));
    Put32(p, 20, uint32_t(names.size() + files.size()));
    if (version >= 4)
        Put32(p, 24, codePage);
    p.insert(p.end(), names.begin(), names.end());
    p.insert(p.end(), files.begin(), files.end());
    p.insert(p.end(), dirs.begin(), dirs.end());
    p.insert(p.end(), data.begin(), data.end());
    for (const Fix& f : fixes) {
        if (f.dir) {
            built.dirAt[f.path] = built.dirTable + f.dirRel;
        } else {
            built.entryAt[f.path] = built.fileTable + f.entryRel;
            built.nameAt[f.path] = header + f.nameRel;
            built.dataAt[f.path] = dataStart + f.dataRel;
        }
    }
    return built;
}

// Byte by byte, as plainly as the format states it.
inline Bytes Scramble(Bytes bytes, const archive::ArchiveKey& key) {
    for (size_t k = 0; k < bytes.size(); ++k)
        bytes[k] ^= key.bytes[k % 12];
    return bytes;
}

}  // namespace test::archives
