/*
 * Reads the family names stored in a font file and finds the file and face that carry a wanted
 * family. ReadFamilyNames loads the file into memory, opens its faces through FreeType and passes
 * the family records to DecodeFontName, which turns them into UTF-8 or into an empty string when
 * it cannot. FindFamily runs this over a list of files and stops at the first match. FreeType
 * reads from the loaded bytes while a face is open, so the bytes must outlive the faces, and the
 * faces must go before the library.
 */
#include "platform/FontNames.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "archive/ArchiveName.h"

namespace kit {

namespace {

// The upper half of Mac Roman.
constexpr uint16_t kMacRoman[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3,
    0x00E5, 0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3,
    0x00A7, 0x2022, 0x00B6, 0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA,
    0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D,
    0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, 0x00CB, 0x00C8, 0x00CD, 0x00CE,
    0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// UTF-16BE to UTF-8; a lone surrogate or an odd byte makes the name unreadable.
std::string FromUtf16Be(std::string_view bytes) {
    if (bytes.size() % 2 != 0)
        return "";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 2) {
        // The casts to uint8_t keep a byte of 0x80 or more from being sign-extended where char is
        // signed.
        uint32_t unit = uint32_t(uint8_t(bytes[i])) << 8 | uint8_t(bytes[i + 1]);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
            const uint32_t low = uint32_t(uint8_t(bytes[i + 2])) << 8 | uint8_t(bytes[i + 3]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half of the pair gives ten bits: D83D DE00 becomes 0x10000 + 0xF400 + 0x200
                // = 0x1F600. The extra step of i skips the low half.
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        // A joined pair is at least 0x10000 by now, so only an unpaired half is caught here.
        if (unit >= 0xD800 && unit <= 0xDFFF)
            return "";
        archive::AppendUtf8(unit, out);
    }
    return out;
}

bool SameName(const std::string& a, const std::string& b) {
    return archive::UpperAscii(a) == archive::UpperAscii(b);
}

// The whole file, read through a UTF-8 path on every platform.
bool ReadWhole(const std::string& path, std::string& bytes) {
    // The char8_t string makes filesystem take the bytes as UTF-8; a plain std::string would be
    // read in the system's own narrow encoding.
    const std::filesystem::path file(std::u8string(path.begin(), path.end()));
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using Library = std::unique_ptr<FT_LibraryRec_, LibraryDeleter>;
using Face = std::unique_ptr<FT_FaceRec_, FaceDeleter>;

// FreeType does not copy the buffer: `bytes` must stay unchanged for as long as the returned face
// lives. The result is null when the data holds no face FreeType can open at `index`.
Face OpenFace(FT_Library library, const std::string& bytes, int index) {
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                           FT_Long(bytes.size()), index, &face) != 0) {
        return nullptr;
    }
    return Face(face);
}

}  // namespace

// The platform and encoding of a name record decide how its bytes are read. An empty result means
// the pair is not handled or the bytes do not decode, and ReadFamilyNames skips such a record.
std::string DecodeFontName(unsigned platform, unsigned encoding, std::string_view bytes) {
    switch (platform) {
        case TT_PLATFORM_APPLE_UNICODE:
            return FromUtf16Be(bytes);
        case TT_PLATFORM_MICROSOFT:
            // Names under these three encodings are stored as UTF-16BE; the platform's other
            // encodings are not decoded.
            if (encoding == TT_MS_ID_SYMBOL_CS || encoding == TT_MS_ID_UNICODE_CS ||
                encoding == TT_MS_ID_UCS_4) {
                return FromUtf16Be(bytes);
            }
            return "";
        case TT_PLATFORM_MACINTOSH:
            if (encoding == TT_MAC_ID_ROMAN) {
                std::string out;
                for (char c : bytes) {
                    const uint8_t b = uint8_t(c);
                    // Bytes below 0x80 are plain ASCII; the rest index the table from 0x80, so
                    // 0x8A reads entry 10, U+00E4.
                    archive::AppendUtf8(b < 0x80 ? b : kMacRoman[b - 0x80], out);
                }
                return out;
            }
            if (encoding == TT_MAC_ID_JAPANESE) {
                std::string out;
                return archive::FromArchiveCharset(bytes, 932, out) ? out : "";
            }
            return "";
        default:
            return "";
    }
}

// True once the first face opens, even if no family name could be read from it. The whole file is
// read and its names are decoded just for this answer.
bool IsFontFile(const std::string& path) {
    std::vector<std::string> names;
    std::vector<int> faces;
    return ReadFamilyNames(path, names, faces);
}

// Fills two lists that run in step: faceIndex[i] is the face that names[i] came from. One face may
// add several names, for instance one per language. Both lists are emptied first, so a false
// return leaves nothing from an earlier file; a true return may still come with empty lists.
bool ReadFamilyNames(const std::string& path, std::vector<std::string>& names,
                     std::vector<int>& faceIndex) {
    names.clear();
    faceIndex.clear();
    std::string bytes;
    if (!ReadWhole(path, bytes))
        return false;
    FT_Library raw = nullptr;
    if (FT_Init_FreeType(&raw) != 0)
        return false;
    // Declared after `bytes` and before the faces: locals are destroyed in reverse, so the faces
    // close first, then the library, then the buffer goes.
    const Library library(raw);
    Face first = OpenFace(raw, bytes, 0);
    if (!first)
        return false;
    const long faceCount = first->num_faces;
    for (long index = 0; index < faceCount; ++index) {
        // Face 0 was opened to learn the face count and is handed over here instead of being
        // opened twice; `first` is empty from then on.
        const Face face = index == 0 ? std::move(first) : OpenFace(raw, bytes, int(index));
        // A later face that does not open is passed over without shifting the numbers of those
        // after it.
        if (!face)
            continue;
        const FT_UInt count = FT_Get_Sfnt_Name_Count(face.get());
        for (FT_UInt i = 0; i < count; ++i) {
            FT_SfntName name;
            if (FT_Get_Sfnt_Name(face.get(), i, &name) != 0)
                continue;
            // A font may keep a family name limited to a few styles and a typographic one that
            // groups them all. Both are collected, so either finds the font.
            if (name.name_id != TT_NAME_ID_FONT_FAMILY &&
                name.name_id != TT_NAME_ID_TYPOGRAPHIC_FAMILY) {
                continue;
            }
            // The record's string has no terminating zero and belongs to the face, so it is passed
            // with its length and decoded into a string of its own.
            std::string text = DecodeFontName(
                name.platform_id, name.encoding_id,
                std::string_view(reinterpret_cast<const char*>(name.string), name.string_len));
            if (!text.empty()) {
                names.push_back(std::move(text));
                faceIndex.push_back(int(index));
            }
        }
        // A face without a name table (a bitmap font, say) goes by FreeType's
        // own reading of its family.
        if (count == 0 && face->family_name != nullptr) {
            names.emplace_back(face->family_name);
            faceIndex.push_back(int(index));
        }
    }
    return true;
}

// The order of `files` decides between fonts that share a family name. `file` and `index` are
// written only on a match, and files that cannot be read as fonts are skipped.
bool FindFamily(const std::vector<std::string>& files, const std::string& family, std::string& file,
                int& index) {
    if (family.empty())
        return false;
    std::vector<std::string> names;
    std::vector<int> faces;
    for (const std::string& candidate : files) {
        if (!ReadFamilyNames(candidate, names, faces))
            continue;
        for (size_t i = 0; i < names.size(); ++i) {
            if (SameName(names[i], family)) {
                file = candidate;
                index = faces[i];
                return true;
            }
        }
    }
    return false;
}

}  // namespace kit
