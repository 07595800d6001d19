// The family names in font files' own name tables, read with FreeType: how a
// face registered for this process is found by the name the game asks for,
// on every platform alike, with no font service of the system's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kit {

// True when FreeType can open the file as a font.
bool IsFontFile(const std::string& path);

// The family names (and typographic family names) of every face in the file,
// in every platform, encoding and language the name table holds them, as
// UTF-8; faceIndex[i] is the face of names[i]. False when the file is not a
// font.
bool ReadFamilyNames(const std::string& path, std::vector<std::string>& names,
                     std::vector<int>& faceIndex);

// The first face, in the order of `files`, one of whose family names is
// `family` (ASCII letters in any case). Files that are not fonts are passed
// over.
bool FindFamily(const std::vector<std::string>& files, const std::string& family, std::string& file,
                int& index);

// A name table string as UTF-8: Unicode and Windows names are UTF-16BE,
// Macintosh names Mac Roman or Shift-JIS. Empty for an encoding not read.
std::string DecodeFontName(unsigned platform, unsigned encoding, std::string_view bytes);

}  // namespace kit
