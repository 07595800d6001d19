// The game in other languages: the choice of language, the catalogues, and
// a whole English game in which nothing drawn is left in Japanese.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "i18n/Catalogue.h"
#include "i18n/Language.h"
#include "platform/Headless.h"
#include "platform/Kit.h"
#include "play/PlayScene.h"
#include "sky/RecordTracker.h"
#include "tests/ScriptedPlayer.h"
#include "tests/TestSupport.h"

namespace {

using Names = std::vector<std::string>;

// Switches the catalogue for one test and back to the game's own texts.
class LanguageScope {
public:
    explicit LanguageScope(const std::string& name) { ok = i18n::Catalogue::Instance().Use(name); }
    ~LanguageScope() { i18n::Catalogue::Instance().Use(i18n::kSourceLanguage); }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;
    bool ok = false;
};

TEST(Language, ChosenFromTheSystemsPreferences) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        const char* what;
        Env env;
        Names system;  // what the system's own list says
        const char* language;
    };
    const Case cases[] = {
        {"ja_JP", {{"LANG", "ja_JP.UTF-8"}}, {}, "ja"},
        {"en_US", {{"LANG", "en_US.UTF-8"}}, {}, "en"},
        {"fr_FR, no catalogue", {{"LANG", "fr_FR.UTF-8"}}, {}, "en"},
        {"ja, en", {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "ja:en"}}, {}, "ja"},
        {"en, ja", {{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "en:ja"}}, {}, "en"},
        {"fr, then ja", {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "fr:ja"}}, {}, "ja"},
        {"C", {{"LANG", "C"}}, {"ja_JP"}, "en"},
        {"C.UTF-8 ignores LANGUAGE", {{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", "ja"}}, {}, "en"},
        {"empty", {}, {}, "en"},
        {"LC_MESSAGES before LANG", {{"LANG", "en_US"}, {"LC_MESSAGES", "ja_JP"}}, {}, "ja"},
        {"LC_ALL before LC_MESSAGES",
         {{"LANG", "ja_JP"}, {"LC_MESSAGES", "ja_JP"}, {"LC_ALL", "en_GB"}},
         {},
         "en"},
        {"LANGUAGE unset: LANG, then the system", {{"LANG", "fr_FR"}}, {"ja_JP"}, "ja"},
        // Where the environment says nothing (Windows, the browser), the
        // system's list decides.
        {"system ja-JP", {}, {"ja-JP"}, "ja"},
        {"system en, ja", {}, {"en_US", "ja_JP"}, "en"},
        {"system de, ja", {}, {"de", "ja"}, "ja"},
    };
    const Names available = {"ja", "en"};
    for (const Case& c : cases) {
        const auto environment = [&](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(i18n::ChooseLanguage(i18n::PreferredLocales(environment, c.system), available),
                  c.language)
            << c.what;
    }
    // A region's own catalogue first, then its language's.
    const Names regional = {"ja", "en", "pt", "pt_BR"};
    EXPECT_EQ(i18n::ChooseLanguage({"pt_BR.UTF-8"}, regional), "pt_BR");
    EXPECT_EQ(i18n::ChooseLanguage({"pt_PT.UTF-8"}, regional), "pt");
    // With no English catalogue the game's own texts stand.
    EXPECT_EQ(i18n::ChooseLanguage({"fr_FR"}, {"ja"}), "ja");
}

// Every message the sources hand to Tr, with the file it is in.
std::map<std::string, std::string> SourceMessages() {
    std::map<std::string, std::string> messages;
    const std::filesystem::path root = NIGHTGLAZE_SOURCE_DIR;
    const std::regex call(R"re(\bTr\("((?:[^"\\]|\\.)*)"\))re");
    // The browser's page hands its own texts to a Tr of its own.
    for (const char* folder : {"app", "core", "input", "ui", "audio", "settings", "play", "sky",
                               "tips", "tools/assets", "packaging/web"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const auto extension = entry.path().extension();
            if (extension != ".cpp" && extension != ".h" && extension != ".js")
                continue;
            std::ifstream in(entry.path());
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
                const std::string message =
                    std::regex_replace((*it)[1].str(), std::regex(R"(\\(.))"), "$1");
                messages.emplace(message, entry.path().filename().string());
            }
        }
    }
    return messages;
}

TEST(Catalogue, EveryMessageIsTranslatedInEveryLanguage) {
    const auto messages = SourceMessages();
    ASSERT_GT(messages.size(), 30u) << "the sources' Tr calls were not found";
    const Names languages = i18n::Languages();
    ASSERT_GE(languages.size(), 2u);
    EXPECT_EQ(languages[0], "ja");
    EXPECT_TRUE(std::count(languages.begin(), languages.end(), "en"));
    for (const std::string& language : languages) {
        LanguageScope scope(language);
        ASSERT_TRUE(scope.ok) << language;
        const i18n::CatalogueLanguage* table = i18n::Catalogue::Instance().table;
        for (const auto& entry : messages) {
            // Named, not bound: lambdas below capture it.
            const std::string& message = entry.first;
            const std::string& file = entry.second;
            const char* text = Tr(message.c_str());
            ASSERT_NE(text, nullptr);
            EXPECT_STRNE(text, "") << language << ": " << message;
            if (language == i18n::kSourceLanguage) {
                // The game's own texts, handed back as they are.
                EXPECT_EQ(text, message.c_str()) << message;
                continue;
            }
            // Every other language has an entry for each of them, and its
            // own words wherever the Japanese has words (a plain "score" or
            // "%d" may stay as it is).
            ASSERT_NE(table, nullptr);
            const bool listed =
                std::any_of(table->entries, table->entries + table->count,
                            [&](const i18n::CatalogueEntry& e) { return message == e.source; });
            EXPECT_TRUE(listed) << language << " has no translation of \"" << message << "\" ("
                                << file << ")";
            if (std::any_of(message.begin(), message.end(), [](char c) { return c & 0x80; })) {
                EXPECT_NE(std::string(text), message) << language << ": " << message;
            }
        }
        // And nothing in the catalogue that the game no longer says.
        for (int i = 0; table != nullptr && i < table->count; ++i) {
            EXPECT_TRUE(messages.count(table->entries[i].source))
                << language << ": \"" << table->entries[i].source << "\" is not used";
        }
    }
}

TEST(Catalogue, MissingTranslationsAndPicturesFallBack) {
    LanguageScope english("en");
    ASSERT_TRUE(english.ok);
    // A text the catalogue lacks is shown as written, never blank.
    const char* unknown = "まだ訳のない文";
    EXPECT_EQ(Tr(unknown), unknown);
    EXPECT_STREQ(Tr("おしまい!!"), "The end!!");
    EXPECT_EQ(LabelPicture("data\\game0.png"), "data\\en\\game0.png");
    EXPECT_FALSE(i18n::Catalogue::Instance().Use("xx"));
    EXPECT_EQ(i18n::Catalogue::Instance().Language(), "en");

    LanguageScope japanese("ja");
    EXPECT_EQ(LabelPicture("data\\game0.png"), "data\\game0.png");
    EXPECT_EQ(Tr(unknown), unknown);
}

bool HasJapanese(const std::string& text) {
    // Kana and kanji are three bytes in UTF-8 from U+3000 on (E3 to E9);
    // the stars of the stock line (U+2606, U+2605) are not words.
    for (unsigned char c : text) {
        if (c >= 0xE3 && c <= 0xE9)
            return true;
    }
    return false;
}

// Everything the game draws in one English game, from the first tip to the
// game-over screen, and the record names: nothing is left in Japanese, and
// the record names fit on their plaque as the Japanese do.
TEST(Catalogue, AnEnglishGameDrawsNoJapanese) {
    LanguageScope english("en");
    test::HeadlessSession session(101);
    test::SetSaveFile("bgm 128\nse 64\ntips on\n");
    test::ScriptedPlayer player(test::ScriptedPlayer::Style::kAimer, 6);
    bool over = false;
    int closeAfter = -1;
    kit::SetFrameHook([&](int frame) {
        if (over) {
            if (closeAfter < 0)
                closeAfter = frame + 2;
            if (frame >= closeAfter)
                kit::RequestClose();
            return;
        }
        if (frame > 40000)
            kit::RequestClose();
        player.Play();
    });
    PlayScene(PlayMode::kEndless, [&](const PlayField& field, FrameOutcome outcome) {
        player.Observe(field);
        over = over || outcome == FrameOutcome::kGameOver;
    });
    kit::SetFrameHook(nullptr);
    ASSERT_TRUE(over);

    // Three holes at one point meet both records; each notice is shown to
    // its end.
    RecordTracker records;
    records.RunChecks();
    ASSERT_EQ(records.notices.size(), 2u);
    for (RecordNotice& notice : records.notices) {
        while (!notice.Show()) {
        }
        EXPECT_LE(GetDrawStringWidth(notice.text.c_str(), int(notice.text.size())), 96)
            << notice.text << " is wider than the plaque's room";
    }
    test::SetSaveFile(nullptr);

    std::set<std::string> drawn;
    for (const char* op : {"DrawString", "DrawFormatString"}) {
        for (const auto& entry : test::TraceOf(op))
            drawn.insert(entry.text);
    }
    for (const std::string& text : drawn)
        EXPECT_FALSE(HasJapanese(text)) << "drawn in Japanese: " << text;
    for (const char* text :
         {"The end!!", "Straight line", "Focus", "score", "stars -> ", "Good evening."}) {
        EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(),
                                [&](const std::string& d) { return d.rfind(text, 0) == 0; }))
            << "\"" << text << "\" was never drawn";
    }
}

}  // namespace
