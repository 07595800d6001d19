// Faces found by family name in the registered files' own name tables: the
// game's font by its Japanese name, another face by its English and its
// Japanese name, a family nobody has, and files that are no fonts.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/FontNames.h"
#include "platform/Kit.h"
#include "platform/SystemFonts.h"
#include "tests/TestSupport.h"

namespace {

const std::string kGameFont = "data/cinecaption227.ttf";

TEST(FontNames, DecodesTheNameTableEncodings) {
    struct Case {
        unsigned platform, encoding;
        std::string bytes;
        const char* utf8;  // "" when the name cannot be read
    };
    const Case cases[] = {
        // Windows, UTF-16BE: the game's family name.
        {3, 1, std::string("\x30\x57\x30\x6d\x30\x4d\x30\x83\x30\x77\x30\x57\x30\x87\x30\x93", 16),
         "しねきゃぷしょん"},
        {3, 1, std::string("\0K\0l\0e\0e", 8), "Klee"},
        // Unicode platform, a surrogate pair; a lone surrogate or half a
        // unit is no name.
        {0, 3, std::string("\xd8\x3d\xde\x00", 4), "😀"},
        {3, 1, std::string("\xd8\x3d\x00\x41", 4), ""},
        {3, 1, std::string("\0A\0", 3), ""},
        // Macintosh: Roman (0x8E is é) and Japanese.
        {1, 0, "Caf\x8e", "Café"},
        {1, 1, "\x82\xb5\x82\xcb", "しね"},
        // An encoding not read.
        {1, 25, "x", ""},
        {3, 5, "x", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit::DecodeFontName(c.platform, c.encoding, c.bytes), c.utf8)
            << c.platform << "/" << c.encoding;
    }
}

class FontFiles : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kit::IsFontFile(kGameFont))
            GTEST_SKIP() << "the generated font is not in data/";
        std::ofstream("not a font.ttf") << "plain text, no tables\n";
    }
    void TearDown() override { std::remove("not a font.ttf"); }
};

TEST_F(FontFiles, TheGameFontByItsJapaneseName) {
    std::vector<std::string> names;
    std::vector<int> faces;
    ASSERT_TRUE(kit::ReadFamilyNames(kGameFont, names, faces));
    // The English-language and the Japanese-language records both hold it.
    int records = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(names[i], "しねきゃぷしょん");
        EXPECT_EQ(faces[i], 0);
        ++records;
    }
    EXPECT_GE(records, 2);

    // A file that is no font is passed over, wherever it stands in the list.
    std::string file;
    int index = -1;
    ASSERT_TRUE(kit::FindFamily({"not a font.ttf", "missing.ttf", kGameFont}, "しねきゃぷしょん",
                                file, index));
    EXPECT_EQ(file, kGameFont);
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(kit::FindFamily({kGameFont}, "no face of this name", file, index));
    EXPECT_FALSE(kit::FindFamily({kGameFont}, "", file, index));
    EXPECT_FALSE(kit::FindFamily({}, "しねきゃぷしょん", file, index));
}

TEST_F(FontFiles, AnotherFaceByItsEnglishAndItsJapaneseName) {
    // The build's own font folder has Klee One; the system's font service
    // tells where it lies (only Linux has one).
    std::string klee;
    int kleeIndex = 0;
    if (!kit::FindSystemFace("Klee One", klee, kleeIndex) ||
        klee.find("KleeOne") == std::string::npos) {
        GTEST_SKIP() << "no Klee One file at hand";
    }
    const std::vector<std::string> files = {kGameFont, klee};
    for (const char* family : {"Klee One", "KLEE one", "クレー One"}) {
        std::string file;
        int index = -1;
        EXPECT_TRUE(kit::FindFamily(files, family, file, index)) << family;
        EXPECT_EQ(file, klee) << family;
    }
    std::string file;
    int index = -1;
    ASSERT_TRUE(kit::FindFamily(files, "しねきゃぷしょん", file, index));
    EXPECT_EQ(file, kGameFont);
}

TEST_F(FontFiles, RegisteringRefusesWhatIsNoFont) {
    EXPECT_FALSE(kit::IsFontFile("not a font.ttf"));
    EXPECT_FALSE(kit::IsFontFile("missing.ttf"));
    EXPECT_EQ(AddFontResourceExA("not a font.ttf", FR_PRIVATE, nullptr), 0);
    EXPECT_EQ(RemoveFontResourceExA("not a font.ttf", FR_PRIVATE, nullptr), 0);
}

}  // namespace
