#include "sky/RecordTracker.h"

#include <cmath>

#include "app/ScreenConfig.h"
#include "core/RuleMath.h"
#include "platform/Kit.h"
#include "play/BlackHoleSet.h"
#include "play/Sight.h"

namespace {

constexpr int kRiseStep = 2;
constexpr int kFadeStep = 10;
// The plaque wipes through its mask over this range of mask levels.
constexpr int kWipeRange = 64;
// Of the plaque's top edge above the screen's bottom when a notice appears.
constexpr int kStartAboveBottom = 80;
constexpr int kTextTop = 10;

// Directions may differ by this much (radians) and still count as one line.
constexpr double kLineTolerance = 0.05;
// Squared side lengths may differ by this much and still count as equal.
constexpr double kSideTolerance = 2500.0;

}  // namespace

RecordPlaque::~RecordPlaque() {
    if (image >= 0)
        DeleteGraph(image);
    if (mask >= 0)
        DeleteGraph(mask);
}

void RecordPlaque::Load() {
    if (loaded)
        return;
    loaded = true;
    image = LoadGraph("data\\achivement.png", FALSE);
    mask = LoadBlendGraph("data\\achivement.bmp");
    int height = 0;
    if (GetGraphSize(image, &width, &height) < 0)
        width = 0;
}

RecordNotice::RecordNotice(const std::string& name, const RecordPlaque& plaque)
    : text(name),
      y(ScreenConfig::Instance().Height() - kStartAboveBottom),
      image(plaque.image),
      mask(plaque.mask),
      imageWidth(plaque.width) {
    textWidth = GetDrawStringWidth(text.c_str(), static_cast<int>(text.size()), FALSE);
}

bool RecordNotice::Show() {
    DrawBlendGraph(x, y, image, TRUE, mask, fade, kWipeRange);
    const int shade = 255 - fade;
    DrawFormatString(x + (imageWidth - textWidth) / 2, y + kTextTop, GetColor(shade, shade, shade),
                     "%s", text.c_str());

    if (phase == 0) {
        y -= kRiseStep;
        fade -= kFadeStep;
    } else if (phase == 1) {
        holdTimer.Tick();
    } else {
        y -= kRiseStep;
        fade += kFadeStep;
    }
    if (fade <= 0)
        phase = 1;
    if (holdTimer.IsDue())
        phase = 2;
    if (fade >= 255)
        return true;
    if (fade < 0)
        fade = 0;
    return false;
}

RecordTracker::RecordTracker() {
    checks.fill(&RecordTracker::CheckNothing);
    checks[0] = &RecordTracker::CheckStraightLine;
    checks[1] = &RecordTracker::CheckEqualSides;
}

void RecordTracker::Update(Sight& sight) {
    BlackHoleSet& holes = *sight.blackHoles;
    holes.GetHolePositions(holeX, holeY, holeDepth);
    // A notice queued now, with nothing ahead of it, shows in this frame.
    if (holes.IsSpent())
        RunChecks();
    if (!notices.empty() && notices.front().Show())
        notices.pop_front();
}

void RecordTracker::RunChecks() {
    for (RecordCheck check : checks)
        (this->*check)();
}

// Every notice is drawn on the one plaque: a long game queues notices much
// faster than they are shown, and the pictures are the same for all.
void RecordTracker::Queue(const char* name) {
    plaque.Load();
    notices.emplace_back(name, plaque);
}

bool RecordTracker::CheckStraightLine() {
    const double a1 = rules::Atan2(holeY[0] - holeY[1], holeX[0] - holeX[1]);
    const double a2 = rules::Atan2(holeY[1] - holeY[2], holeX[1] - holeX[2]);
    // Not wrapped around ±π on purpose: a row that doubles back, or one that
    // runs leftwards across the level with a kink, does not count.
    const double turn = a1 - a2;
    if (!(-kLineTolerance < turn && turn < kLineTolerance))
        return false;
    Queue("ちょくせん");
    return true;
}

bool RecordTracker::CheckEqualSides() {
    double sides[3];
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const double dx = holeX[i] - holeX[j];
        const double dy = holeY[i] - holeY[j];
        sides[i] = dx * dx + dy * dy;
    }
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        if (std::fabs(sides[i] - sides[j]) > kSideTolerance)
            return false;
    }
    Queue("しゅうちゅう");
    return true;
}
