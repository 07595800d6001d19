// Names inside an archive: the game writes UTF-8, an archive keeps the bytes
// of its code page (Shift-JIS for 932 and for archives without a code page),
// and entries are matched through a search form of those bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace archive {

// The code page the names of an archive are really in: 0 (none) is 932.
uint32_t EffectiveCodePage(uint32_t codePage);

// True when `b` starts a double-byte character in the code page.
bool IsLeadByte(uint8_t b, uint32_t codePage);

// UTF-8 to the archive's bytes and back, through the system's converter.
// False when a character has no counterpart or the input is not valid.
// Code pages the converter does not know pass through unchanged.
bool ToArchiveCharset(std::string_view utf8, uint32_t codePage, std::string& out);
bool FromArchiveCharset(std::string_view bytes, uint32_t codePage, std::string& utf8);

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
