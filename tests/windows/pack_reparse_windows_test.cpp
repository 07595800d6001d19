// The archive tool's unpack meeting reparse points (symbolic links and
// junctions) on Windows. Wine makes none, so the items are shown to the
// unpack as reparse points through its attribute reader; what it does then
// (refuses, writes nothing through them, goes on with the rest) is the
// code that runs on Windows.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/TestPlatform.h"
#include "tools/pack/PackFiles.h"
#include "tools/pack/windows/ItemAttributes.h"

namespace {

namespace fs = std::filesystem;

// The items, by their path's ending, that the reader below calls reparse
// points.
std::vector<std::wstring> linkedEndings;

DWORD AttributesWithLinks(HANDLE handle) {
    DWORD attributes = pack_files::SystemItemAttributes(handle);
    std::wstring path(MAX_PATH, L'\0');
    const DWORD length =
        GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
    path.resize(length < path.size() ? length : 0);
    for (const std::wstring& ending : linkedEndings) {
        if (path.size() >= ending.size() &&
            path.compare(path.size() - ending.size(), ending.size(), ending) == 0)
            attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    }
    return attributes;
}

struct LinksShown {
    explicit LinksShown(const std::wstring& ending) {
        linkedEndings = {ending};
        pack_files::itemAttributes = AttributesWithLinks;
    }
    ~LinksShown() {
        pack_files::itemAttributes = pack_files::SystemItemAttributes;
        linkedEndings.clear();
    }
};

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PackUnpackOnWindows, NeverWritesThroughAReparsePoint) {
    struct Case {
        const char* what;
        const wchar_t* linked;  // the reparse point, in the target folder
        std::vector<std::string> parts;
        const char* name;
        const char* unmade;  // what must not be there afterwards ("" for none)
    };
    const Case cases[] = {
        {"a file", L"star.png", {}, "star.png", ""},
        {"a folder", L"sub", {"sub"}, "x.png", "sub/x.png"},
        {"a parent folder", L"deep\\er", {"deep", "er", "est"}, "y.png", "deep/er/est"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = test::os::MakeUniqueFolder("pack-reparse-");
        ASSERT_FALSE(folder.empty());
        const fs::path target = fs::absolute(fs::u8path(folder) / "target");
        fs::create_directories(target / "deep" / "er");
        fs::create_directories(target / "sub");
        {
            pack_files::Target unpack;
            std::string why;
            ASSERT_TRUE(unpack.Open(target, why)) << why;
            ASSERT_EQ(unpack.Write({}, "star.png", Bytes("old star"), 0), "");
        }
        const LinksShown links(std::wstring(L"\\target\\") + c.linked);
        pack_files::Target unpack;
        std::string why;
        ASSERT_TRUE(unpack.Open(target, why)) << why;

        EXPECT_EQ(unpack.Write(c.parts, c.name, Bytes("packed"), 0),
                  "is a link; not written through");
        if (!c.parts.empty()) {
            fs::path failed;
            EXPECT_FALSE(unpack.Folder(c.parts, failed, why));
            EXPECT_EQ(why, "is a link; not written through");
            EXPECT_EQ(failed, target / c.linked);
        }
        if (*c.unmade != '\0') {
            EXPECT_FALSE(fs::exists(target / c.unmade));
        }
        EXPECT_EQ(Read(target / "star.png"), "old star");
        // Beside it the plain items are written as ever.
        EXPECT_EQ(unpack.Write({}, "good.txt", Bytes("g"), 0), "");
        EXPECT_EQ(Read(target / "good.txt"), "g");
        fs::remove_all(fs::u8path(folder));
    }
}

}  // namespace
