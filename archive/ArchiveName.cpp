#include "archive/ArchiveName.h"

#include <algorithm>

#include "archive/ArchiveFormat.h"
#include "archive/CodePageTables.h"

namespace archive {

uint32_t NameCodePage(uint16_t version, uint32_t codePage) {
    return version >= 4 ? codePage : kCodePageShiftJis;
}

bool IsLeadByte(uint8_t b, uint32_t codePage) {
    switch (codePage) {
        case 932:
            return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        case 936:
        case 949:
        case 950:
            return b >= 0x80;
        default:
            return false;
    }
}

namespace {

using codepages::CodePageTable;
using codepages::DecodePair;
using codepages::EncodePair;

const CodePageTable* TableOf(uint32_t codePage) {
    for (const CodePageTable& table : codepages::kCodePages) {
        if (table.page == codePage)
            return &table;
    }
    return nullptr;
}

// The character of a single byte or a double-byte code, 0 when it has none.
uint16_t DecodeOne(const CodePageTable& table, uint16_t code) {
    const DecodePair* end = table.decode + table.decodeCount;
    const DecodePair* it = std::lower_bound(
        table.decode, end, code, [](const DecodePair& p, uint16_t c) { return p.code < c; });
    return it != end && it->code == code ? it->character : 0;
}

const EncodePair* EncodeOne(const CodePageTable& table, uint32_t character) {
    const EncodePair* end = table.encode + table.encodeCount;
    const EncodePair* it =
        std::lower_bound(table.encode, end, character,
                         [](const EncodePair& p, uint32_t c) { return p.character < c; });
    return it != end && it->character == character ? it : nullptr;
}

// Archive bytes to UTF-8: a byte with a character of its own, else a lead
// byte with the byte after it. A byte or pair the page does not define fails
// the whole name, as does a lead byte at the end.
bool Decode(const CodePageTable& table, std::string_view bytes, std::string& out) {
    out.clear();
    for (size_t i = 0; i < bytes.size(); ++i) {
        const uint8_t b = uint8_t(bytes[i]);
        if (b < 0x80) {
            out += char(b);
            continue;
        }
        uint16_t character = DecodeOne(table, b);
        if (character == 0 && i + 1 < bytes.size()) {
            character = DecodeOne(table, uint16_t(b << 8 | uint8_t(bytes[i + 1])));
            if (character != 0)
                ++i;
        }
        if (character == 0)
            return false;
        AppendUtf8(character, out);
    }
    return true;
}

// UTF-8 to archive bytes; false when the text is not UTF-8 or a character
// has no bytes in the page.
bool Encode(const CodePageTable& table, std::string_view utf8, std::string& out) {
    if (!IsUtf8(utf8))
        return false;
    out.clear();
    size_t i = 0;
    while (i < utf8.size()) {
        const uint8_t b = uint8_t(utf8[i]);
        if (b < 0x80) {
            out += char(b);
            ++i;
            continue;
        }
        // Well-formed: the lead byte gives the length.
        const size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        uint32_t character = b & (0x7F >> length);
        for (size_t k = 1; k < length; ++k)
            character = (character << 6) | (uint8_t(utf8[i + k]) & 0x3F);
        i += length;
        const EncodePair* pair = EncodeOne(table, character);
        if (pair == nullptr)
            return false;
        out.append(reinterpret_cast<const char*>(pair->bytes), pair->length);
    }
    return true;
}

bool ConvertName(std::string_view in, uint32_t codePage, bool toArchive, std::string& out) {
    bool ascii = true;
    for (char c : in)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // The code pages the game meets keep ASCII as it is.
    if (ascii) {
        out.assign(in);
        return true;
    }
    const CodePageTable* table = TableOf(codePage);
    if (table == nullptr) {
        // No table (0, 65001 and the like): names that are UTF-8 already are
        // taken as they are; other bytes have no name the game can write.
        if (!IsUtf8(in))
            return false;
        out.assign(in);
        return true;
    }
    return toArchive ? Encode(*table, in, out) : Decode(*table, in, out);
}

}  // namespace

void AppendUtf8(uint32_t code, std::string& out) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

bool IsUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const uint8_t b = uint8_t(text[i]);
        size_t length;
        uint32_t code;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            code = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            code = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            code = b & 0x07;
        } else {
            return false;
        }
        if (text.size() - i < length)
            return false;
        for (size_t k = 1; k < length; ++k) {
            const uint8_t next = uint8_t(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) ||
            (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            return false;
        }
        i += length;
    }
    return true;
}

bool ToArchiveCharset(std::string_view utf8, uint32_t codePage, std::string& out) {
    return ConvertName(utf8, codePage, true, out);
}

bool FromArchiveCharset(std::string_view bytes, uint32_t codePage, std::string& utf8) {
    return ConvertName(bytes, codePage, false, utf8);
}

bool MakeSearchName(std::string_view name, uint32_t codePage, SearchName& out) {
    const size_t packCount = (name.size() + 4) / 4;
    if (packCount > 0xFFFF)
        return false;
    out.packCount = uint16_t(packCount);
    out.bytes.assign(packCount * 4, 0);
    unsigned parity = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        uint8_t b = uint8_t(name[i]);
        if (IsLeadByte(b, codePage) && i + 1 < name.size()) {
            out.bytes[i] = b;
            out.bytes[i + 1] = uint8_t(name[i + 1]);
            parity += b + uint8_t(name[i + 1]);
            ++i;
            continue;
        }
        if (b >= 'a' && b <= 'z')
            b = uint8_t(b - 'a' + 'A');
        out.bytes[i] = b;
        parity += b;
    }
    out.parity = uint16_t(parity);
    return true;
}

std::string UpperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return upper;
}

}  // namespace archive
