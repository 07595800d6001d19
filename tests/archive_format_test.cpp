// Archives built byte by byte by the tests' own writer, independent of the
// packer's: every version from 0 to 4, stored and compressed data, with and
// without a code page, and broken ones.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "archive/Archive.h"
#include "archive/ArchiveFormat.h"
#include "archive/ArchiveKey.h"
#include "archive/Compression.h"
#include "tests/ArchiveBuilder.h"
#include "tests/ArchiveSupport.h"

namespace {

using archive::Archive;
using archive::ArchiveKey;
using archive::FileEntry;

using namespace test::archives;

// Test data that repeats but not trivially: each value holds for a run of seven while i % 3
// ripples on top, so byte 20 is 2 + 2 = 4. Values stay within 0 to 51 and the whole pattern recurs
// every 1050 bytes, which gives back-references something to find in the 5000 and 20000 byte
// files.
Bytes Wave(size_t n) {
    Bytes out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = uint8_t((i / 7) % 50 + (i % 3));
    return out;
}

const ArchiveKey kKey = ArchiveKey::FromString("KorvaMelts");

// True only when the path is found and its data is read as well, so a false result does not say
// which step failed. The entry is used only after Find has filled it.
bool ReadPath(const Archive& a, const std::string& path, Bytes& out) {
    FileEntry entry;
    return a.Find(path, entry) && a.ReadFile(entry, out);
}

// --- Every version ------------------------------------------------------------

struct VersionCase {
    // Written into the archive by Build and expected back in the opened header.
    uint16_t version;
    // Only version 4 cases give a page other than 0; for older versions the names are Shift-JIS
    // whatever stands here.
    uint32_t codePage;
    // Chooses compressed entries for all files of the case, the empty one included. The cases use
    // it from version 2 on.
    bool packed;
};

class ArchiveVersions : public ::testing::TestWithParam<VersionCase> {};

TEST_P(ArchiveVersions, FindsAndReadsEveryFile) {
    const VersionCase c = GetParam();
    // Before version 4 the names are Shift-JIS; a version 4 archive of a page
    // without a converter (0, 65001) holds UTF-8.
    const bool shiftJis = c.version < 4 || c.codePage == 932;
    // The charset the test encodes the name with before it goes into the tree. Lookups below use
    // the UTF-8 form, so the archive's own conversion has to arrive at the same bytes.
    const char* charset = shiftJis            ? "CP932"
                          : c.codePage == 936 ? "CP936"
                          : c.codePage == 949 ? "CP949"
                          : c.codePage == 950 ? "CP950"
                                              : "UTF-8";
    const std::string local = shiftJis ? "ひよこ5.png" : "星空.png";
    const std::string encoded = Encode(local, charset);
    // An empty result means the name could not be converted here; going on would store a nameless
    // file and blame the archive for it.
    ASSERT_FALSE(encoded.empty());
    auto file = [&](const std::string& n, const Bytes& d) {
        return c.packed ? Packed(n, d) : File(n, d);
    };
    const Bytes wave = Wave(20000), noise = Noise(3000, 7), tiny = Text("abc");
    Node root = Dir("", {file("Star.png", wave), file(encoded, tiny),
                         Dir("sub", {file("a.bin", noise), Dir("Deeper", {file("z", wave)})}),
                         file("empty", {})});
    const Bytes bytes = Scramble(Build(root, c.version, c.codePage).plain, kKey);
    std::string why;
    auto opened = Archive::OpenBytes(bytes, kKey, &why);
    ASSERT_TRUE(opened) << why;
    EXPECT_EQ(opened->header.version, c.version);

    // Lookup path to contents. The keys vary the case, use both separators, start with a separator
    // and pass through . and .. components; the empty file must be found and read as zero bytes,
    // not reported as missing.
    const std::map<std::string, Bytes> expected = {
        {"star.png", wave},        {"STAR.PNG", wave},         {local, tiny},
        {"sub\\a.bin", noise},     {"SUB/A.BIN", noise},       {"sub\\deeper\\Z", wave},
        {"sub/../Star.png", wave}, {"\\sub\\.\\a.bin", noise}, {"empty", {}},
    };
    for (const auto& [path, data] : expected) {
        Bytes got;
        EXPECT_TRUE(ReadPath(*opened, path, got)) << path;
        EXPECT_EQ(got, data) << path;
    }
    std::vector<Archive::Item> items;
    ASSERT_TRUE(opened->List(items, &why)) << why;
    std::vector<std::string> paths;
    paths.reserve(items.size());
    for (const auto& item : items)
        paths.push_back(item.path);
    // The listing goes depth first in stored order, each folder before its contents. Names come
    // back in UTF-8 with the case they were stored in, joined by a forward slash, unlike lookups,
    // which ignore ASCII case.
    EXPECT_EQ(paths, (std::vector<std::string>{"Star.png", local, "sub", "sub/a.bin", "sub/Deeper",
                                               "sub/Deeper/z", "empty"}));
}

INSTANTIATE_TEST_SUITE_P(
    Archive, ArchiveVersions,
    ::testing::Values(VersionCase{0, 0, false}, VersionCase{1, 0, false}, VersionCase{2, 0, false},
                      VersionCase{3, 0, false}, VersionCase{4, 932, false}, VersionCase{2, 0, true},
                      VersionCase{3, 0, true}, VersionCase{4, 932, true}, VersionCase{4, 0, true},
                      VersionCase{4, 936, true}, VersionCase{4, 949, false},
                      VersionCase{4, 950, true}, VersionCase{4, 65001, false}),
    [](const auto& info) {
        // Gives names such as V4Cp936Packed. Test names must be unique within the suite, so a new
        // case has to differ in version, page or packing. The longest possible result, with five
        // and ten digits, is 24 characters and fits.
        char name[40];
        std::snprintf(name, sizeof name, "V%uCp%u%s", unsigned(info.param.version),
                      unsigned(info.param.codePage), info.param.packed ? "Packed" : "Stored");
        return std::string(name);
    });

// --- Lookup edge cases ----------------------------------------------------------

TEST(ArchiveLookup, EdgeCases) {
    const std::string chick = Encode("ひよこ5.png", "CP932");
    // Raising these bytes one at a time would turn 0x61 into 0x41 and 0x63 into 0x43, which makes
    // the name アイ.png. Case folding therefore has to step over whole double-byte characters.
    const std::string trail = Encode("ヂツ.png", "CP932");  // trail bytes 'a' and 'c'
    // The character is 0x95 0x5C, so splitting the encoded path at backslash bytes would cut the
    // name in two.
    const std::string table = Encode("表.png", "CP932");    // trail byte '\'
    Node root = Dir(
        "", {File("sTaR.PnG", Text("star")), File(chick, Text("chick")), File(trail, Text("trail")),
             File(table, Text("table")), File("a.bm", Text("four")), File("abcd.e", Text("five")),
             File("same", Text("file")), Dir("same", {File("x", Text("inner"))}), Dir("dir", {})});
    const Built built = Build(root, 4, 932);
    auto opened = Archive::OpenBytes(Scramble(built.plain, kKey), kKey);
    ASSERT_TRUE(opened);

    struct Case {
        const char* what;
        std::string path;
        const char* expected;  // nullptr: not found
    };
    // Where a file and a folder share a name, the position in the path decides: the last component
    // means the file, an earlier one the folder.
    const Case cases[] = {
        {"any case of a stored mixed-case name", "STAR.png", "star"},
        {"double-byte characters kept, extension raised", "ひよこ5.PNG", "chick"},
        {"lower-case trail bytes are not raised", "ヂツ.png", "trail"},
        {"a trail byte 0x5C is no separator", "表.png", "table"},
        {"a four-byte name", "A.BM", "four"},
        {"a six-byte name", "ABCD.E", "five"},
        {"a file beside a folder of the same name", "same", "file"},
        {"a folder on the way", "same/x", "inner"},
        {"a folder is no file", "dir", nullptr},
        {"a file is no folder", "a.bm/x", nullptr},
        {"above the root", "../star.png", nullptr},
        {"a missing file", "moon.png", nullptr},
        {"a prefix of a name", "star", nullptr},
    };
    for (const Case& c : cases) {
        Bytes got;
        const bool found = ReadPath(*opened, c.path, got);
        EXPECT_EQ(found, c.expected != nullptr) << c.what;
        if (c.expected != nullptr) {
            EXPECT_EQ(got, Text(c.expected)) << c.what;
        }
    }
    // Four bytes of name and four zero bytes.
    EXPECT_EQ(archive::Read16(&built.plain[built.nameAt.at("a.bm")]), 2);
}

// --- Broken archives ------------------------------------------------------------

enum class Outcome { OpensAndReads, CannotOpen, FileFails, ListFails };

// One way to damage a sound archive and what must follow. CannotOpen means OpenBytes gives
// nothing, FileFails that star.png or plain.bin does not come back with its right bytes, ListFails
// that the listing fails while star.png still reads.
struct Broken {
    const char* name;
    std::function<void(Built&)> damage;  // on the bytes before scrambling
    Outcome outcome;
    bool scrambleWithOtherKey = false;
};

// Every case builds the same tree afresh, changes the plain bytes at offsets Build recorded,
// scrambles the result and opens it with kKey. Damage comes before scrambling so that it hits a
// known field after decoding.
TEST(ArchiveMalformed, EachDamageHasItsOutcome) {
    const Bytes wave = Wave(5000);
    const Node root = Dir("", {Packed("star.png", wave), File("plain.bin", Text("plain bytes")),
                               Dir("sub", {Dir("deep", {File("x.bin", Text("x"))})})});
    auto set32 = [](Built& b, size_t at, uint32_t v) { Put32(b.plain, at, v); };
    // Offsets inside the compressed block of star.png.
    auto block = [](Built& b) { return b.dataAt.at("star.png"); };
    // Replaces the token stream of star.png: unpacked size n, then tokens.
    auto stream = [](Built& b, size_t at, uint32_t unpacked, Bytes tokens) {
        // A block starts with the unpacked size, the block size (counting this 9-byte head) and
        // the escape byte, followed by the tokens. The block size is left alone, so the new tokens
        // must fit into it and are padded to fill it exactly. With 0xFF as the escape, each 'a' is
        // a plain literal.
        Bytes& p = b.plain;
        const uint32_t blockSize = archive::Read32(&p[at + 4]);
        ASSERT_LE(tokens.size() + 9, blockSize);
        tokens.resize(blockSize - 9, 'a');  // pad with literals
        Put32(p, at, unpacked);
        p[at + 8] = 0xFF;
        std::memcpy(&p[at + 9], tokens.data(), tokens.size());
    };
    // The file entry repeats the unpacked size at offset 36. Cases that rewrite the block's size
    // change this one too, or they would only repeat the case of two sizes that disagree.
    auto unpackedTo = [set32](Built& b, uint32_t size) {
        set32(b, b.entryAt.at("star.png") + 36, size);
    };

    // The first case is the control: without damage everything must open, read and list, which
    // shows that the other outcomes come from the damage.
    const std::vector<Broken> cases = {
        {"intact", [](Built&) {}, Outcome::OpensAndReads},
        {"bad magic with both keys", [](Built& b) { b.plain[0] = 'Q'; }, Outcome::CannotOpen},
        {"written with another key", [](Built&) {}, Outcome::CannotOpen, true},
        {"version 5", [](Built& b) { Put16(b.plain, 2, 5); }, Outcome::CannotOpen},
        {"truncated header", [](Built& b) { b.plain.resize(26); }, Outcome::CannotOpen},
        {"only the magic", [](Built& b) { b.plain.resize(7); }, Outcome::CannotOpen},
        {"tables past the end", [set32](Built& b) { set32(b, 4, uint32_t(b.plain.size())); },
         Outcome::CannotOpen},
        {"table start past the end", [set32](Built& b) { set32(b, 12, 0xFFFFFFF0u); },
         Outcome::CannotOpen},
        {"directory table past its block",
         [set32](Built& b) { set32(b, 20, archive::Read32(&b.plain[4]) - 8); },
         Outcome::CannotOpen},
        {"name offset outside the names",
         [set32](Built& b) {
             // Name offsets count from the start of the tables, where the names lie, and the file
             // table follows them. The difference is thus the first offset past the names.
             set32(b, b.entryAt.at("star.png"), uint32_t(b.fileTable - b.tableStart));
         },
         Outcome::FileFails},
        {"name offset past the table",
         [set32](Built& b) { set32(b, b.entryAt.at("star.png"), 0xFFFFFFF0u); },
         Outcome::FileFails},
        {"pack count running past the names",
         [](Built& b) { Put16(b.plain, b.nameAt.at("star.png"), 0xFFFF); }, Outcome::FileFails},
        {"directory loop",
         [set32](Built& b) {
             // sub/deep's record points back at sub's own record.
             set32(b, b.entryAt.at("sub/deep") + 32, uint32_t(b.dirAt.at("sub") - b.dirTable));
         },
         Outcome::ListFails},
        {"entry count past the file table",
         [set32](Built& b) { set32(b, b.dirTable + 8, 0x7FFFFFFF); }, Outcome::ListFails},
        {"stored data past the end",
         [set32](Built& b) { set32(b, b.entryAt.at("plain.bin") + 36, 0xFFFFFF00u); },
         Outcome::FileFails},
        {"packed data past the end",
         [set32](Built& b) { set32(b, b.entryAt.at("star.png") + 40, 0x7FFFFFFF); },
         Outcome::FileFails},
        {"block size larger than the packed size",
         [set32, block](Built& b) { set32(b, block(b) + 4, 0x10000); }, Outcome::FileFails},
        {"block size below its own head", [set32, block](Built& b) { set32(b, block(b) + 4, 3); },
         Outcome::FileFails},
        {"unpacked size of 4 GiB",
         [set32, block, unpackedTo](Built& b) {
             // One byte short of 4 GiB, in the block and in the entry alike, so the two sizes
             // still agree.
             set32(b, block(b), 0xFFFFFFFFu);
             unpackedTo(b, 0xFFFFFFFFu);
         },
         Outcome::FileFails},
        {"entry size not the block's", [unpackedTo](Built& b) { unpackedTo(b, 4999); },
         Outcome::FileFails},
        {"back-reference before the start of the output",
         [stream, block, unpackedTo](Built& b) {
             // Two literals, then distance 3 length 4.
             stream(b, block(b), 6, {'a', 'b', 0xFF, 0x00, 0x02});
             // 2 + 4 fills the 6 bytes exactly, so the length is in order; only the distance is
             // bad, as the copy would start at 2 - 3 = -1.
             unpackedTo(b, 6);
         },
         Outcome::FileFails},
        {"length past the unpacked size",
         [stream, block, unpackedTo](Built& b) {
             // One literal, then distance 1 length 36 into 10 bytes.
             stream(b, block(b), 10, {'a', 0xFF, 0x04, 0x01, 0x00});
             // Distance 1 is valid after one literal, but 1 + 36 = 37 bytes do not fit into 10.
             unpackedTo(b, 10);
         },
         Outcome::FileFails},
        {"distance width code 3",
         [stream, block, unpackedTo](Built& b) {
             // The width is in the low two bits of the byte after the escape, here 3. Zero bytes
             // follow it, so the stream does not end early.
             stream(b, block(b), 8, {'a', 0xFF, 0x03, 0, 0, 0, 0});
             unpackedTo(b, 8);
         },
         Outcome::FileFails},
        {"stream ending inside a token",
         [set32, block](Built& b) {
             // Written by hand because the stream helper keeps the block size and pads. Size 11 is
             // the 9-byte head plus two token bytes, and the literal alone fills the unpacked size
             // of 1, which leaves the lone escape as the only flaw.
             Bytes& p = b.plain;
             const size_t at = block(b);
             p[at + 8] = 0xFF;
             p[at + 9] = 'a';
             p[at + 10] = 0xFF;  // escape as the last byte
             set32(b, at + 4, 11);
             set32(b, at, 1);
             set32(b, b.entryAt.at("star.png") + 36, 1);
         },
         Outcome::FileFails},
        {"stream ending before the output is full",
         [stream, block, unpackedTo](Built& b) {
             // With no tokens given the block is all padding, one output byte for each byte after
             // the head, so the stream runs out before 6000 as long as the block is smaller than
             // 6009 bytes.
             stream(b, block(b), 6000, {});
             unpackedTo(b, 6000);
         },
         Outcome::FileFails},
    };

    for (const Broken& c : cases) {
        SCOPED_TRACE(c.name);
        Built built = Build(root, 4, 932);
        c.damage(built);
        const ArchiveKey key = c.scrambleWithOtherKey ? ArchiveKey::FromString("Other") : kKey;
        // Opened with kKey even when scrambled with the other key; that mismatch is the whole
        // damage of its case.
        auto opened = Archive::OpenBytes(Scramble(built.plain, key), kKey);
        if (c.outcome == Outcome::CannotOpen) {
            EXPECT_FALSE(opened);
            // There is no archive to look into, and the code below dereferences opened.
            continue;
        }
        ASSERT_TRUE(opened);
        Bytes got;
        // The buffer is shared by both reads and compared only after a successful one, so
        // leftovers of an earlier read cannot count.
        const bool star = ReadPath(*opened, "star.png", got) && got == wave;
        const bool plain = ReadPath(*opened, "plain.bin", got) && got == Text("plain bytes");
        std::vector<Archive::Item> items;
        const bool listed = opened->List(items);
        Bytes x;
        // Lookups along a looping chain still end, one folder per component.
        ReadPath(*opened, "sub/deep/deep/deep/x.bin", x);
        switch (c.outcome) {
            case Outcome::OpensAndReads:
                EXPECT_TRUE(star && plain && listed);
                break;
            case Outcome::FileFails:
                // One failure is enough, since a damage may touch only one of the two files.
                EXPECT_FALSE(star && plain);
                break;
            case Outcome::ListFails:
                EXPECT_FALSE(listed);
                // The damage lies in the folder structure, so a file directly under the root must
                // still be reachable.
                EXPECT_TRUE(star);
                break;
            case Outcome::CannotOpen:
                break;
        }
    }
}

// An archive scrambled with the fallback key opens although kKey was passed, and the opened
// archive reports the key that worked rather than the one asked for. Its contents must then decode
// with that key too.
TEST(ArchiveMalformed, FallbackKeyOpensWhatTheKeyDoesNot) {
    const Built built = Build(Dir("", {File("a", Text("fallback"))}), 4, 932);
    auto opened = Archive::OpenBytes(Scramble(built.plain, ArchiveKey::Fallback()), kKey);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->key, ArchiveKey::Fallback());
    Bytes got;
    EXPECT_TRUE(ReadPath(*opened, "A", got));
    EXPECT_EQ(got, Text("fallback"));
}

}  // namespace
