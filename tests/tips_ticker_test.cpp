/*
 * Checks the line of tips that scrolls along the bottom of the screen, by calling Update once per
 * frame and reading both the queued messages and the recorded drawing calls. Update looks up the
 * saved tips setting, moves the messages two pixels left and draws them over a strip. While the
 * setting is off it leaves the messages in place and draws nothing.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "settings/SaveData.h"
#include "tests/TestSupport.h"
#include "tips/TipsTicker.h"

namespace {

// The session is a member, so it exists before SetUp installs the save text and lasts until after
// TearDown removes it. Each test builds its ticker in its body, when both are ready.
class TipsTickerTest : public ::testing::Test {
protected:
    void SetUp() override { test::SetSaveFile("bgm 128\nse 64\ntips on\n"); }
    void TearDown() override { test::SetSaveFile(nullptr); }

    test::HeadlessSession session;
};

TEST_F(TipsTickerTest, GreetingEntersFromTheRightOverTheStrip) {
    TipsTicker tips;
    EXPECT_FALSE(tips.IsEnabled());  // nothing read yet
    ASSERT_EQ(tips.items.size(), 1u);
    EXPECT_EQ(tips.items.front().text, tips.tipTexts[0]);
    EXPECT_EQ(tips.items.front().x, 640);
    EXPECT_EQ(tips.items.front().y, 440);

    kit::ClearTrace();
    tips.Update();
    EXPECT_TRUE(tips.IsEnabled());
    const auto strips = test::TraceOf("DrawGraph");
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_EQ(strips[0].args[0], 0);
    EXPECT_EQ(strips[0].args[1], 430);
    EXPECT_EQ(strips[0].args[3], TRUE);
    const auto texts = test::TraceOf("DrawFormatString");
    ASSERT_EQ(texts.size(), 1u);
    // The message is moved before it is drawn, so its first visible position is 640 - 2 = 638.
    EXPECT_EQ(texts[0].args[0], 638);
    EXPECT_EQ(texts[0].args[1], 440);
    EXPECT_EQ(texts[0].args[2], GetColor(255, 255, 255));
    EXPECT_EQ(texts[0].text, tips.tipTexts[0]);
}

TEST_F(TipsTickerTest, NextMessageFollowsHalfAScreenBehind) {
    TipsTicker tips;
    std::vector<std::string> shown = {tips.items.front().text};
    int gapsChecked = 0;
    for (int frame = 0; frame < 6000; ++frame) {
        tips.Update();
        ASSERT_FALSE(tips.items.empty());
        // Moved messages stand left of 640; one still at 640 came this frame
        // and moves from the next one on.
        if (tips.items.back().x == 640)
            shown.push_back(tips.items.back().text);
        // Every pair of neighbours keeps the gap it started with.
        for (auto it = tips.items.begin(); std::next(it) != tips.items.end(); ++it) {
            // A message joins at 640 once the right edge of the last one is left of 320. In steps
            // of two that edge first lands on 319 or 318, depending on whether the width is odd or
            // even, which gives 321 or 322. Equal speed then keeps the gap.
            const int gap = std::next(it)->x - (it->x + it->width);
            EXPECT_TRUE(gap == 321 || gap == 322) << "gap " << gap << " at frame " << frame;
            ++gapsChecked;
        }
        // A message is removed before its right edge goes past the left side of the screen.
        for (const TipItem& item : tips.items)
            EXPECT_GE(item.x + item.width, 0);
    }
    // These two checks make sure the loop really met neighbouring messages and enough new ones for
    // the tests of variety below.
    EXPECT_GT(gapsChecked, 1000);
    ASSERT_GT(shown.size(), 12u);
    // The greeting comes once, first; the rest are drawn from 1 to 13.
    std::set<std::string> later(shown.begin() + 1, shown.end());
    EXPECT_EQ(later.count(tips.tipTexts[0]), 0u);
    EXPECT_GE(later.size(), 8u);
    for (const std::string& text : later) {
        bool known = false;
        for (size_t i = 1; i < tips.tipTexts.size(); ++i)
            known = known || text == tips.tipTexts[i];
        EXPECT_TRUE(known) << text;
    }
}

TEST_F(TipsTickerTest, SwitchedOffTheMessagesWaitWhereTheyStand) {
    TipsTicker tips;
    for (int frame = 0; frame < 50; ++frame)
        tips.Update();
    // 50 updates of two pixels: 640 - 100 = 540.
    EXPECT_EQ(tips.items.front().x, 540);

    SaveData::Instance().SetTips(false);
    kit::ClearTrace();
    for (int frame = 0; frame < 30; ++frame)
        tips.Update();
    EXPECT_FALSE(tips.IsEnabled());
    EXPECT_TRUE(test::TraceOf("DrawGraph").empty());
    EXPECT_TRUE(test::TraceOf("DrawFormatString").empty());
    EXPECT_EQ(tips.items.front().x, 540);

    SaveData::Instance().SetTips(true);
    tips.Update();
    EXPECT_TRUE(tips.IsEnabled());
    // The message goes on from 540 by a single step; the 30 updates spent switched off are not
    // made up.
    EXPECT_EQ(tips.items.front().x, 538);
}

TEST_F(TipsTickerTest, OnlyTheExactOnShowsIt) {
    // The variants are another word, other capitals, an extra character and no tips line at all.
    // Each leaves the greeting at its starting place.
    for (const char* file : {"bgm 128\nse 64\ntips off\n", "bgm 128\nse 64\ntips ON\n",
                             "bgm 128\nse 64\ntips on1\n", "bgm 128\nse 64\n"}) {
        test::SetSaveFile(file);
        TipsTicker tips;
        kit::ClearTrace();
        tips.Update();
        EXPECT_FALSE(tips.IsEnabled()) << file;
        EXPECT_TRUE(test::TraceOf("DrawFormatString").empty()) << file;
        EXPECT_EQ(tips.items.front().x, 640) << file;
    }
}

}  // namespace
