#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/BlackHoleSet.h"
#include "play/Sight.h"
#include "sky/RecordTracker.h"
#include "tests/TestSupport.h"

namespace {

struct Holes {
    int x[3];
    int y[3];
};

std::vector<std::string> RecordsMet(const Holes& holes) {
    RecordTracker tracker;
    for (int i = 0; i < 3; ++i) {
        tracker.holeX[i] = holes.x[i];
        tracker.holeY[i] = holes.y[i];
    }
    tracker.RunChecks();
    std::vector<std::string> names;
    for (const RecordNotice& notice : tracker.notices)
        names.push_back(notice.text);
    return names;
}

TEST(Records, PatternsOfTheFirstThreeHoles) {
    test::HeadlessSession session;
    using Names = std::vector<std::string>;
    const Names line = {"ちょくせん"};
    const Names triangle = {"しゅうちゅう"};
    const Names both = {"ちょくせん", "しゅうちゅう"};
    struct Case {
        Holes holes;
        Names met;
    };
    const Case cases[] = {
        // Both steps point the same way (−3π/4).
        {{{100, 200, 300}, {100, 200, 300}}, line},
        // Doubling back: the directions differ by π.
        {{{100, 300, 200}, {100, 300, 200}}, {}},
        // Leftwards across the level the directions are −3.13 and +3.13,
        // compared as they are; rightwards they are −0.01 and +0.01.
        {{{100, 200, 300}, {240, 241, 240}}, {}},
        {{{300, 200, 100}, {240, 241, 240}}, line},
        // A level row counts in either order.
        {{{100, 200, 300}, {240, 240, 240}}, line},
        {{{300, 200, 100}, {240, 240, 240}}, line},
        // Squared sides 10000, 10069 and 10069; then 10000 against 6100.
        {{{0, 100, 50}, {0, 0, 87}}, triangle},
        {{{0, 100, 50}, {0, 0, 60}}, {}},
        // Three holes at one point meet both, the line first.
        {{{200, 200, 200}, {150, 150, 150}}, both},
        // A bend just inside and just outside 0.05 radians.
        {{{200, 100, 0}, {4, 0, 0}}, line},
        {{{200, 100, 0}, {6, 0, 0}}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RecordsMet(c.holes), c.met)
            << c.holes.x[0] << "," << c.holes.y[0] << " " << c.holes.x[1] << "," << c.holes.y[1]
            << " " << c.holes.x[2] << "," << c.holes.y[2];
    }
}

TEST(Records, MetAgainARecordIsQueuedAgain) {
    test::HeadlessSession session;
    RecordTracker tracker;
    // Holes all at one point meet both records, every time they are checked.
    tracker.RunChecks();
    tracker.RunChecks();
    EXPECT_EQ(tracker.notices.size(), 4u);
}

TEST(Records, NoticeWipesInHoldsAndWipesOutIn112Draws) {
    test::HeadlessSession session;
    RecordPlaque plaque;
    plaque.Load();
    RecordNotice notice("ちょくせん", plaque);
    kit::ClearTrace();
    int draws = 1;
    while (!notice.Show())
        ++draws;
    EXPECT_EQ(draws, 112);

    const auto plaques = test::TraceOf("DrawBlendGraph");
    const auto names = test::TraceOf("DrawFormatString");
    ASSERT_EQ(plaques.size(), 112u);
    ASSERT_EQ(names.size(), 112u);
    for (int i = 0; i < 112; ++i) {
        int fade = 0;
        int y = 348;
        if (i < 26) {
            fade = 255 - 10 * i;
            y = 400 - 2 * i;
        } else if (i >= 86) {
            fade = 10 * (i - 86);
            y = 348 - 2 * (i - 86);
        }
        const auto& plaque = plaques[i];
        EXPECT_EQ(plaque.args[0], 20);
        EXPECT_EQ(plaque.args[1], y) << "draw " << i;
        EXPECT_EQ(plaque.args[2], notice.image);
        EXPECT_EQ(plaque.args[3], TRUE);
        EXPECT_EQ(plaque.args[4], notice.mask);
        EXPECT_EQ(plaque.args[5], fade) << "draw " << i;
        EXPECT_EQ(plaque.args[6], 64);
        // The name darkens with the wipe and sits centred on the plaque.
        EXPECT_EQ(names[i].text, "ちょくせん");
        EXPECT_EQ(names[i].args[0], 20 + (notice.imageWidth - notice.textWidth) / 2);
        EXPECT_EQ(names[i].args[1], y + 10);
        EXPECT_EQ(names[i].args[2], GetColor(255 - fade, 255 - fade, 255 - fade)) << "draw " << i;
    }
    EXPECT_EQ(plaques.back().args[1], 298);
}

TEST(Records, AllNoticesShareOnePlaqueFreedWithTheTracker) {
    test::HeadlessSession session;
    const int images = kit::LiveImageCount();
    kit::ClearTrace();
    {
        RecordTracker tracker;
        // No record met yet: nothing is loaded.
        EXPECT_TRUE(test::TraceOf("LoadGraph").empty());
        // Three wave ends with every hole at 0 meet both records each time,
        // faster than the notices are shown.
        for (int wave = 0; wave < 3; ++wave) {
            tracker.RunChecks();
            for (int frame = 0; frame < 30; ++frame)
                tracker.notices.front().Show();
        }
        ASSERT_EQ(tracker.notices.size(), 6u);
        EXPECT_EQ(test::TraceOf("LoadGraph").size(), 1u);
        EXPECT_EQ(test::TraceOf("LoadBlendGraph").size(), 1u);
        EXPECT_EQ(kit::LiveImageCount(), images + 2);
        ASSERT_GE(tracker.plaque.image, 0);
        ASSERT_GE(tracker.plaque.mask, 0);
        for (const RecordNotice& notice : tracker.notices) {
            EXPECT_EQ(notice.image, tracker.plaque.image);
            EXPECT_EQ(notice.mask, tracker.plaque.mask);
        }
        // A notice that goes leaves the shared pair to the others.
        while (!tracker.notices.front().Show()) {
        }
        tracker.notices.pop_front();
        EXPECT_EQ(kit::LiveImageCount(), images + 2);
        kit::ClearTrace();
        tracker.notices.front().Show();
        const auto plaques = test::TraceOf("DrawBlendGraph");
        ASSERT_EQ(plaques.size(), 1u);
        EXPECT_EQ(plaques[0].args[2], tracker.plaque.image);
    }
    EXPECT_EQ(kit::LiveImageCount(), images);
}

TEST(Records, NoticesQueuedAtAWaveEndShowOneAfterAnother) {
    test::HeadlessSession session;
    BlackHoleSet holes;
    Sight sight(holes);
    RecordTracker records;
    // The records update late in the frame, after the sight stepped the holes.
    auto frame = [&](bool click) {
        kit::ClearTrace();
        sight.clicked = click;
        holes.Aim(200, 150, 0, click);
        records.Update(sight);
        std::vector<std::string> shown;
        for (const auto& entry : test::TraceOf("DrawFormatString"))
            shown.push_back(entry.text);
        return shown;
    };
    // Three holes at one point: both records at the wave's end.
    frame(false);
    for (int i = 0; i < 3; ++i) {
        frame(true);
        frame(false);
    }
    int frames = 0;
    std::vector<std::string> shown;
    while (!holes.IsSpent() && frames < 10) {
        shown = frame(false);
        ++frames;
    }
    ASSERT_TRUE(holes.IsSpent());
    // The line's notice shows in the very frame the checks ran.
    EXPECT_EQ(shown, std::vector<std::string>{"ちょくせん"});
    ASSERT_EQ(records.notices.size(), 2u);

    std::vector<std::string> order = {shown[0]};
    for (int i = 1; i < 224; ++i) {
        const std::vector<std::string> now = frame(false);
        ASSERT_EQ(now.size(), 1u) << "frame " << i;
        if (i == 112) {
            // The triangle's notice starts wiping in right after.
            EXPECT_EQ(now[0], "しゅうちゅう");
            EXPECT_EQ(records.notices.front().fade, 245);
        }
        if (now[0] != order.back())
            order.push_back(now[0]);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"ちょくせん", "しゅうちゅう"}));
    EXPECT_TRUE(records.notices.empty());
    EXPECT_TRUE(frame(false).empty());
}

}  // namespace
