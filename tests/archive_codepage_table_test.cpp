// The archive's code page tables against the system's converter, where it
// has one: every byte and double-byte code decodes, and every character
// encodes, exactly as iconv converts it, so archives keep the names they have
// always had. Where no converter is at hand (or it lacks the page), the test
// is skipped; the fixed cases in archive_codec_test.cpp run everywhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "archive/ArchiveName.h"
#include "tests/TestPlatform.h"

#if __has_include(<iconv.h>)
#include <iconv.h>
#define NIGHTGLAZE_HAVE_ICONV 1
#endif

namespace {

#ifdef NIGHTGLAZE_HAVE_ICONV

class Iconv {
public:
    Iconv(const std::string& to, const std::string& from)
        : handle_(iconv_open(to.c_str(), from.c_str())) {}
    ~Iconv() {
        if (Valid())
            iconv_close(handle_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool Valid() const { return handle_ != iconv_t(-1); }  // NOLINT(performance-no-int-to-ptr)

    // False when iconv refuses the input, as the old converter reported it.
    bool Convert(const std::string& in, std::string& out) {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        char buffer[64];
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        if (iconv(handle_, &src, &srcLeft, &dst, &dstLeft) == size_t(-1) ||
            iconv(handle_, nullptr, nullptr, &dst, &dstLeft) == size_t(-1)) {
            return false;
        }
        out.assign(buffer, sizeof buffer - dstLeft);
        return true;
    }

private:
    iconv_t handle_;
};

struct PageCase {
    uint32_t page;
    bool doubleByte;
    // Every code point up to U+10FFFF rather than the Basic Multilingual
    // Plane only.
    bool everyPlane;
};

class CodePageTables : public ::testing::TestWithParam<PageCase> {};

TEST_P(CodePageTables, ConvertLikeIconv) {
    const PageCase c = GetParam();
    const std::string charset = "CP" + std::to_string(c.page);
    Iconv decode("UTF-8", charset);
    Iconv encode(charset, "UTF-8");
    if (!decode.Valid() || !encode.Valid())
        GTEST_SKIP() << "the system's iconv has no " << charset;
    if (!test::os::IconvIsAReference())
        GTEST_SKIP() << "the system's iconv does not refuse what a page lacks";

    // Bytes to UTF-8: each byte alone, and for double-byte pages each byte
    // followed by each other. (Pairs of a single-byte page are left out:
    // iconv joins a letter and a combining mark of 1255 and 1258 into one
    // character, the tables keep them apart.)
    int mismatches = 0;
    auto checkDecode = [&](const std::string& bytes) {
        std::string ours, theirs;
        const bool ok = archive::FromArchiveCharset(bytes, c.page, ours);
        const bool expected = decode.Convert(bytes, theirs);
        if (ok != expected || (ok && ours != theirs)) {
            if (++mismatches <= 10) {
                ADD_FAILURE() << charset << " decodes " << testing::PrintToString(bytes)
                              << (ok ? " to " + testing::PrintToString(ours) : " to nothing")
                              << ", iconv "
                              << (expected ? testing::PrintToString(theirs) : "refuses it");
            }
        }
    };
    for (int b = 0x80; b < 0x100; ++b) {
        checkDecode(std::string(1, char(b)));
        if (c.doubleByte) {
            for (int t = 0; t < 0x100; ++t)
                checkDecode(std::string{char(b), char(t)});
        }
    }

    // UTF-8 to bytes: every character but the surrogates. iconv writes the
    // tag characters (U+E0000 to U+E007F) as nothing at all; a name must not
    // lose characters silently, so the tables refuse them.
    const uint32_t last = c.everyPlane ? 0x10FFFF : 0xFFFF;
    for (uint32_t code = 0x80; code <= last; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF)
            continue;
        std::string text;
        archive::AppendUtf8(code, text);
        std::string ours, theirs;
        const bool ok = archive::ToArchiveCharset(text, c.page, ours);
        bool expected = encode.Convert(text, theirs);
        if (expected && theirs.empty())
            expected = false;
        if (ok != expected || (ok && ours != theirs)) {
            if (++mismatches <= 10) {
                ADD_FAILURE() << charset << " encodes U+" << std::hex << code
                              << (ok ? " to " + testing::PrintToString(ours) : " to nothing")
                              << ", iconv "
                              << (expected ? testing::PrintToString(theirs) : "refuses it");
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, CodePageTables,
    ::testing::Values(PageCase{932, true, true}, PageCase{936, true, false},
                      PageCase{949, true, false}, PageCase{950, true, false},
                      PageCase{874, false, false}, PageCase{1250, false, false},
                      PageCase{1251, false, false}, PageCase{1252, false, false},
                      PageCase{1253, false, false}, PageCase{1254, false, false},
                      PageCase{1255, false, false}, PageCase{1256, false, false},
                      PageCase{1257, false, false}, PageCase{1258, false, false}),
    [](const testing::TestParamInfo<PageCase>& info) {
        return "CP" + std::to_string(info.param.page);
    });

#endif  // NIGHTGLAZE_HAVE_ICONV

}  // namespace
