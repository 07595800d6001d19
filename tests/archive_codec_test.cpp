// The pieces under the archive: the token stream, the compressor, the key,
// the scrambling pass and the search form of names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/ArchiveKey.h"
#include "archive/ArchiveName.h"
#include "archive/Compression.h"
#include "tests/ArchiveSupport.h"

namespace {

using test::archives::Bytes;
using test::archives::Noise;

Bytes Block(uint32_t unpacked, uint8_t escape, const Bytes& tokens) {
    Bytes b(9 + tokens.size());
    const uint32_t size = uint32_t(9 + tokens.size());
    for (int i = 0; i < 4; ++i) {
        b[i] = uint8_t(unpacked >> (8 * i));
        b[4 + i] = uint8_t(size >> (8 * i));
    }
    b[8] = escape;
    std::copy(tokens.begin(), tokens.end(), b.begin() + 9);
    return b;
}

bool Unpack(const Bytes& block, size_t size, Bytes& out) {
    out.assign(size, 0xEE);
    return archive::Decompress(block.data(), block.size(), out.data(), out.size());
}

Bytes Repeat(const Bytes& unit, size_t n) {
    Bytes out;
    while (out.size() < n)
        out.insert(out.end(), unit.begin(), unit.end());
    out.resize(n);
    return out;
}

// Hand-written token streams, each read as the format defines it.
TEST(ArchiveTokens, HandWrittenStreams) {
    struct Case {
        const char* what;
        uint8_t escape;
        Bytes tokens;
        Bytes expected;
    };
    const std::vector<Case> cases = {
        {"distance 1, length 10 repeats the last byte",
         0xFF,
         {'x', 0xFF, 6 << 3, 0x00},
         Bytes(11, 'x')},
        {"escape twice is the escape itself", 0x41, {'a', 0x41, 0x41, 'b'}, {'a', 0x41, 'b'}},
        {"codes at or above the escape are one higher",
         0x10,
         // t = 0x10 (length 6, width 0) is written as 0x11.
         {'a', 'b', 0x10, 0x11, 0x01},
         {'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b'}},
        {"codes below the escape stand as they are",
         0x80,
         {'a', 'b', 'c', 0x80, 0x00, 0x02},
         {'a', 'b', 'c', 'a', 'b', 'c', 'a'}},
        {"an extra length byte gives bits 5 to 12",
         0xFF,
         // length - 4 = 3 | 1 << 5 = 35 -> length 39.
         {'z', 0xFF, (3 << 3) | 4, 0x01, 0x00},
         Bytes(40, 'z')},
    };
    for (const Case& c : cases) {
        Bytes out;
        EXPECT_TRUE(
            Unpack(Block(uint32_t(c.expected.size()), c.escape, c.tokens), c.expected.size(), out))
            << c.what;
        EXPECT_EQ(out, c.expected) << c.what;
    }

    // Far references: 300 bytes back needs two distance bytes, 70000 three.
    for (size_t distance : {size_t(300), size_t(70000)}) {
        Bytes prefix = Noise(distance, 3);
        Bytes tokens = prefix;
        for (uint8_t& b : tokens)
            b = b == 0xFF ? 0xFE : b;
        prefix = tokens;
        const unsigned width = distance > 65536 ? 2 : 1;
        tokens.insert(tokens.end(), {0xFF, uint8_t(width)});
        for (unsigned i = 0; i <= width; ++i)
            tokens.push_back(uint8_t((distance - 1) >> (8 * i)));
        Bytes expected = prefix;
        expected.insert(expected.end(), prefix.begin(), prefix.begin() + 4);
        Bytes out;
        EXPECT_TRUE(Unpack(Block(uint32_t(expected.size()), 0xFF, tokens), expected.size(), out));
        EXPECT_EQ(out, expected) << distance;
    }
}

TEST(ArchiveTokens, EscapeIsTheRarestByteHighestOnTies) {
    struct Case {
        Bytes data;
        uint8_t escape;
    };
    Bytes all, allButSeven, twiceExcept200;
    for (int i = 0; i < 256; ++i) {
        all.push_back(uint8_t(i));
        if (i != 7)
            allButSeven.push_back(uint8_t(i));
        twiceExcept200.push_back(uint8_t(i));
        if (i != 200)
            twiceExcept200.push_back(uint8_t(i));
    }
    const Case cases[] = {
        {{}, 0xFF}, {{0xFF, 0xFF, 1}, 0xFE}, {all, 0xFF}, {allButSeven, 7}, {twiceExcept200, 200},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(archive::ChooseEscape(c.data.data(), c.data.size()), c.escape);
    }
}

// Round trips through the compressor over inputs that reach every copy path
// of the unpacker: short and long periods, runs, noise, far repeats, the
// escape byte everywhere, and the lengths around the token limits.
TEST(ArchiveCompression, RoundTripsAndShrinks) {
    constexpr size_t kHalf = 1;  // at most half the input
    struct Case {
        const char* what;
        Bytes data;
        size_t atMost;  // largest acceptable block; 0: no bound
    };
    Bytes far = Noise(100000, 11);
    far.insert(far.end(), far.begin(), far.begin() + 50000);
    Bytes text;
    for (int i = 0; i < 2000; ++i) {
        text.insert(text.end(), {'s', 't', 'a', 'r', ' ', uint8_t('0' + i % 10), '\n'});
    }
    std::vector<Case> cases = {
        {"empty", {}, 0},
        {"one byte", {42}, 0},
        {"three bytes", {1, 2, 3}, 0},
        {"four equal bytes", Bytes(4, 9), 0},
        {"five bytes", {1, 1, 1, 1, 1}, 0},
        {"the longest token", Bytes(8195 + 1, 'a'), kHalf},
        {"just past the longest token", Bytes(8195 + 2, 'a'), kHalf},
        {"a long run", Bytes(100000, 0), kHalf},
        {"period 3", Repeat({1, 2, 3}, 5000), kHalf},
        {"period 7", Repeat({1, 2, 3, 4, 5, 6, 7}, 5000), kHalf},
        {"period 12", Repeat(Noise(12, 5), 5000), kHalf},
        {"period 17", Repeat(Noise(17, 6), 5000), kHalf},
        {"period 40", Repeat(Noise(40, 8), 5000), kHalf},
        {"noise", Noise(50000, 9), 0},
        {"a repeat 100000 bytes back", far, 100000 + 1000},
        {"text", text, kHalf},
        {"only escape-prone bytes", Repeat({0, 1, 2, 3, 255, 254, 253}, 999), kHalf},
    };
    for (const Case& c : cases) {
        const Bytes block = archive::Compress(c.data.data(), c.data.size());
        archive::BlockHead head;
        ASSERT_TRUE(archive::ReadBlockHead(block.data(), block.size(), head)) << c.what;
        EXPECT_EQ(head.unpackedSize, c.data.size()) << c.what;
        EXPECT_EQ(head.blockSize, block.size()) << c.what;
        EXPECT_EQ(head.escape, archive::ChooseEscape(c.data.data(), c.data.size())) << c.what;
        Bytes out;
        EXPECT_TRUE(Unpack(block, c.data.size(), out)) << c.what;
        EXPECT_EQ(out, c.data) << c.what;
        const size_t atMost = c.atMost == kHalf ? c.data.size() / 2 : c.atMost;
        if (atMost != 0) {
            EXPECT_LE(block.size(), atMost) << c.what;
        }
    }
}

TEST(ArchiveCompression, AllByteValuesStillRoundTrip) {
    // No byte is rare: the escape occurs as data and must be doubled.
    Bytes data;
    for (int r = 0; r < 40; ++r) {
        for (int i = 0; i < 256; ++i)
            data.push_back(uint8_t(i * 7 + r));
    }
    const Bytes block = archive::Compress(data.data(), data.size());
    Bytes out;
    EXPECT_TRUE(Unpack(block, data.size(), out));
    EXPECT_EQ(out, data);
}

TEST(ArchiveKeys, DerivationFollowsTheKeyString) {
    using archive::ArchiveKey;
    // The key string fills twelve bytes by repeating from its start.
    EXPECT_EQ(ArchiveKey::FromString("KorvaMelts"), ArchiveKey::FromString("KorvaMeltsKo"));
    EXPECT_EQ(ArchiveKey::FromString("ab"), ArchiveKey::FromString("abababababab"));
    EXPECT_EQ(ArchiveKey::FromString("KorvaMeltsKo"), ArchiveKey::FromString("KorvaMeltsKoXYZ"));
    EXPECT_NE(ArchiveKey::FromString("KorvaMelts"), ArchiveKey::FromString("KorvaMeltz"));
    EXPECT_NE(ArchiveKey::FromString(""), ArchiveKey::FromString("KorvaMelts"));
    EXPECT_NE(ArchiveKey::FromString(""), ArchiveKey::Fallback());
}

TEST(ArchiveKeys, WideScrambleMatchesTheBytewiseRule) {
    const archive::ArchiveKey key = archive::ArchiveKey::FromString("KorvaMelts");
    const Bytes data = Noise(1000, 4);
    for (uint64_t offset : {0ull, 1ull, 11ull, 12ull, 47ull, 4294967301ull}) {
        for (size_t length :
             {size_t(0), size_t(1), size_t(47), size_t(48), size_t(49), size_t(1000)}) {
            Bytes wide(data.begin(), data.begin() + ptrdiff_t(length));
            archive::Unscramble(wide.data(), wide.size(), offset, key);
            for (size_t i = 0; i < length; ++i) {
                ASSERT_EQ(wide[i], data[i] ^ key.bytes[(offset + i) % 12])
                    << "offset " << offset << " length " << length << " byte " << i;
            }
        }
    }
}

TEST(ArchiveNames, SearchForm) {
    struct Case {
        std::string name;  // archive bytes
        uint32_t codePage;
        std::string search;  // without padding
        uint16_t packCount;
    };
    const Case cases[] = {
        {"star.png", 932, "STAR.PNG", 3},
        {"a.bm", 932, "A.BM", 2},
        {"abc", 932, "ABC", 1},
        {"", 932, "", 1},
        // Shift-JIS ヂ is 0x83 0x61: its trail byte is no letter to raise.
        {"\x83\x61x", 932, "\x83\x61X", 1},
        // Code page 0 in a version 4 archive is single-byte.
        {"\x83\x61x", 0, "\x83\x41X", 1},
        // Any high byte leads in the Chinese and Korean pages.
        {"\xA4\x61x", 936, "\xA4\x61X", 1},
        {"\xA4\x61x", 932, "\xA4\x41X", 1},  // 0xA4 is single-byte in Shift-JIS
        {"\x83\x61x", 1252, "\x83\x41X", 1},
    };
    for (const Case& c : cases) {
        archive::SearchName search;
        ASSERT_TRUE(archive::MakeSearchName(c.name, c.codePage, search));
        EXPECT_EQ(search.packCount, c.packCount) << c.name;
        std::string expected = c.search;
        expected.resize(size_t(c.packCount) * 4, '\0');
        EXPECT_EQ(std::string(search.bytes.begin(), search.bytes.end()), expected) << c.name;
        unsigned parity = 0;
        for (unsigned char b : c.search)
            parity += b;
        EXPECT_EQ(search.parity, parity & 0xFFFF) << c.name;
    }
}

TEST(ArchiveNames, ConvertsBetweenUtf8AndShiftJis) {
    // The game's own Japanese names, and the corners of the pages: these
    // must convert on every platform, whatever its C library offers.
    struct Case {
        uint32_t page;
        const char* utf8;
        const char* bytes;
    };
    const Case both[] = {
        {932, "data\\ひよこ5.png",
         "data\\\x82\xd0\x82\xe6\x82\xb1"
         "5.png"},
        {932, "無題.wav", "\x96\xb3\x91\xe8.wav"},
        {932, "しねきゃぷしょん",
         "\x82\xb5\x82\xcb\x82\xab\x82\xe1\x82\xd5\x82\xb5\x82\xe5\x82\xf1"},
        {932, "ｱｲ表", "\xb1\xb2\x95\x5c"},  // half-width katakana; trail byte '\\'
        {936, "星空€", "\xd0\xc7\xbf\xd5\x80"},
        {949, "별", "\xba\xb0"},
        {950, "星", "\xac\x50"},
        {1252, "café", "caf\xe9"},
        {1251, "звезда", "\xe7\xe2\xe5\xe7\xe4\xe0"},
    };
    for (const Case& c : both) {
        SCOPED_TRACE(std::to_string(c.page) + " " + c.utf8);
        std::string bytes, back;
        ASSERT_TRUE(archive::ToArchiveCharset(c.utf8, c.page, bytes));
        EXPECT_EQ(bytes, c.bytes);
        ASSERT_TRUE(archive::FromArchiveCharset(c.bytes, c.page, back));
        EXPECT_EQ(back, c.utf8);
    }

    // Characters that are written as another's bytes, and read back as that
    // other one.
    std::string sjis;
    ASSERT_TRUE(archive::ToArchiveCharset("¥‾", 932, sjis));
    EXPECT_EQ(sjis, "\\~");
    ASSERT_TRUE(archive::ToArchiveCharset("ⅰ", 932, sjis));  // twice in the page
    EXPECT_EQ(sjis, "\xfa\x40");

    // No counterpart, or not UTF-8 at all.
    EXPECT_FALSE(archive::ToArchiveCharset("한국", 932, sjis));
    EXPECT_FALSE(archive::ToArchiveCharset("\xff\xfe", 932, sjis));
    EXPECT_FALSE(archive::ToArchiveCharset("星", 1252, sjis));
    EXPECT_FALSE(archive::ToArchiveCharset("\xf3\xa0\x80\x81", 932, sjis));  // U+E0001
    // Bytes the page leaves undefined, and a lead byte cut off: the whole
    // name fails, none of it is kept.
    const std::pair<uint32_t, const char*> undefined[] = {
        {932, "a\x80"},    {932, "\xa0"}, {932, "\xfd"},  {932, "\x82\xd0\x82"},
        {932, "\x81\x20"}, {936, "\xff"}, {1252, "\x81"}, {1253, "\xaa"},
    };
    for (const auto& [page, bytes] : undefined) {
        std::string utf8 = "kept?";
        EXPECT_FALSE(archive::FromArchiveCharset(bytes, page, utf8))
            << page << " " << testing::PrintToString(std::string(bytes));
    }
    // Archives without a code page are Shift-JIS; version 4 says its own.
    EXPECT_EQ(archive::NameCodePage(3, 0), 932u);
    EXPECT_EQ(archive::NameCodePage(4, 0), 0u);
    EXPECT_EQ(archive::NameCodePage(4, 1252), 1252u);
}

}  // namespace
