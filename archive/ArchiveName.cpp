#include "archive/ArchiveName.h"

#include <errno.h>
#include <iconv.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace archive {

uint32_t EffectiveCodePage(uint32_t codePage) {
    return codePage == 0 ? 932 : codePage;
}

bool IsLeadByte(uint8_t b, uint32_t codePage) {
    switch (EffectiveCodePage(codePage)) {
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
    const uint32_t page = EffectiveCodePage(codePage);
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
    auto& slot = converters[{page, toArchive}];
    if (!slot) {
        const std::string charset = CharsetName(page);
        slot = std::make_unique<Converter>(toArchive ? iconv_open(charset.c_str(), "UTF-8")
                                                     : iconv_open("UTF-8", charset.c_str()));
    }
    if (!slot->Valid()) {
        out.assign(in);
        return true;
    }
    return slot->Convert(in, out);
}

}  // namespace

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
