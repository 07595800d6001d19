// Names inside an archive: the game writes UTF-8, an archive keeps the bytes
// of its code page, and entries are matched through a search form of those
// bytes. Archives before version 4 have no code page and are Shift-JIS (932);
// a version 4 archive names its page, and every page but 932, 936, 949 and
// 950 is single-byte, 0 included.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace archive {

// The code page of an archive's names: the header's from version 4 on,
// Shift-JIS before.
uint32_t NameCodePage(uint16_t version, uint32_t codePage);

// True when `b` starts a double-byte character in the code page.
bool IsLeadByte(uint8_t b, uint32_t codePage);

// UTF-8 to the archive's bytes and back, through the game's own table of the
// code page (the Windows ANSI pages: 874, 932, 936, 949, 950 and 1250 to
// 1258), the same on every platform. Any other page (0, 65001 and the like)
// keeps the bytes as they stand, as long as they are valid UTF-8. False when
// a character or a byte has no counterpart or the input is not valid.
bool ToArchiveCharset(std::string_view utf8, uint32_t codePage, std::string& out);
bool FromArchiveCharset(std::string_view bytes, uint32_t codePage, std::string& utf8);

// Appends a code point (up to U+10FFFF, no surrogate) as UTF-8.
void AppendUtf8(uint32_t code, std::string& out);

// True when `text` is well-formed UTF-8.
bool IsUtf8(std::string_view text);

// The search form of a name in archive bytes: single-byte a-z raised to
// A-Z, double-byte characters untouched, zero padding to a multiple of four
// with at least one zero byte.
struct SearchName {
    std::vector<uint8_t> bytes;  // packCount * 4 bytes
    uint16_t packCount = 0;
    uint16_t parity = 0;
};
// False when the name is too long for an entry (packCount is 16 bits).
bool MakeSearchName(std::string_view name, uint32_t codePage, SearchName& out);

// a-z to A-Z, leaving every other byte (UTF-8 sequences never hold a-z).
std::string UpperAscii(std::string_view text);

}  // namespace archive
