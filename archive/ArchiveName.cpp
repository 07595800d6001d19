#include "archive/ArchiveName.h"

#include <errno.h>
#include <iconv.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "archive/ArchiveFormat.h"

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

// One converter per code page and direction, opened on first use and kept:
// opening one costs far more than a name lookup.
class Converter {
public:
    explicit Converter(iconv_t handle) : handle_(handle) {}
    ~Converter() {
        if (handle_ != iconv_t(-1))
            iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Valid() const { return handle_ != iconv_t(-1); }

    bool Convert(std::string_view in, std::string& out) {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        out.assign(in.size() * 4 + 8, '\0');
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char* dst = out.data();
        size_t dstLeft = out.size();
        while (srcLeft > 0) {
            if (iconv(handle_, &src, &srcLeft, &dst, &dstLeft) == size_t(-1))
                return false;
        }
        if (iconv(handle_, nullptr, nullptr, &dst, &dstLeft) == size_t(-1))
            return false;
        out.resize(out.size() - dstLeft);
        return true;
    }

private:
    iconv_t handle_;
};

std::string CharsetName(uint32_t codePage) {
    return "CP" + std::to_string(codePage);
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
    static std::mutex mutex;
    static std::map<std::pair<uint32_t, bool>, std::unique_ptr<Converter>> converters;
    std::lock_guard<std::mutex> lock(mutex);
    auto& slot = converters[{codePage, toArchive}];
    if (!slot) {
        const std::string charset = CharsetName(codePage);
        slot = std::make_unique<Converter>(toArchive ? iconv_open(charset.c_str(), "UTF-8")
                                                     : iconv_open("UTF-8", charset.c_str()));
    }
    if (!slot->Valid()) {
        // No converter (0, 65001 and the like): names that are UTF-8 already
        // are taken as they are; other bytes have no name the game can write.
        if (!IsUtf8(in))
            return false;
        out.assign(in);
        return true;
    }
    return slot->Convert(in, out);
}

}  // namespace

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
