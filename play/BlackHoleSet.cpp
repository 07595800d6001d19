#include "play/BlackHoleSet.h"

#include <cmath>

#include "app/ScreenConfig.h"
#include "core/GameSpace.h"
#include "core/RuleMath.h"
#include "platform/Kit.h"

namespace {

int Squared(int v) {
    return v * v;
}

int DistanceSquared(const BlackHole& hole, int x, int y, int depth) {
    return Squared(hole.x - x) + Squared(hole.y - y) + Squared(hole.depth - depth);
}

}  // namespace

BlackHoleSet::BlackHoleSet() {
    holeImage = LoadGraph("data\\blackhole.png", FALSE);
    holeImage2 = LoadGraph("data\\blackhole2.png", FALSE);
    for (BlackHole& slot : slots) {
        slot.image = Image(&holeImage, 0, 0);
        slot.image2 = Image(&holeImage2, 0, 0);
    }
}

BlackHoleSet::~BlackHoleSet() {
    if (holeImage >= 0)
        DeleteGraph(holeImage);
    if (holeImage2 >= 0)
        DeleteGraph(holeImage2);
}

void BlackHoleSet::Aim(int x, int y, int depth, bool place) {
    aimX = x;
    aimY = y;
    aimDepth = depth;
    // The wave steps before the placement, so `spent` and `armedWave` tell
    // the state the set was in before this frame's click.
    UpdateWave();
    if (place)
        Place(x, y, depth);
    UpdateCapacity();
    Draw();
}

void BlackHoleSet::Place(int x, int y, int depth) {
    if (placed >= capacity)
        return;
    BlackHole& slot = slots[cursor];
    slot.active = true;
    slot.x = x;
    slot.y = y;
    slot.depth = depth;
    slot.pulling = true;
    slot.armed = false;
    slot.swallowed = 0;
    cursor = (cursor + 1) % kSlots;
    ++placed;
}

void BlackHoleSet::UpdateWave() {
    spent = false;
    armedWave = false;
    if (placed < capacity)
        return;
    spent = true;
    armedWave = true;
    for (int i = 0; i < capacity; ++i) {
        BlackHole& slot = slots[i];
        slot.armed = true;
        // `pulling` has been set since placement, so every hole lives through
        // its first armed step; afterwards a step without a pull closes it.
        if (!slot.pulling) {
            slot.active = false;
            slot.armed = false;
        }
        slot.pulling = false;
        if (slot.active)
            spent = false;
        stockState = kArmedStock;
    }
    if (spent) {
        cursor = 0;
        placed = 0;
        // The tally of this wave comes a frame later, after the refill may
        // have shrunk the stock; it must still see every hole of the wave.
        endedWaveSlots = capacity;
    }
}

void BlackHoleSet::UpdateCapacity() {
    if (bonus) {
        // The bonus stock waits until the wave that earned it is over.
        if (armedWave)
            return;
        capacity = 5;
        bonus = false;
        stockState = kBonusStock;
    } else if (spent) {
        capacity = 3;
        stockState = kNormalStock;
    }
}

void BlackHoleSet::CycleCapacity() {
    capacity = capacity % kSlots + 1;
}

void BlackHoleSet::Draw() {
    int drawn = 0;
    for (BlackHole& slot : slots) {
        if (!slot.active)
            continue;
        slot.image.SetPosition(slot.x, slot.y);
        slot.image2.SetPosition(slot.x, slot.y);
        const double scale = DepthScale(slot.depth);
        // An unarmed hole blinks between its two pictures.
        slot.Picture(slot.armed || blink).DrawRotated(scale, 0.0);
        ++drawn;
        if (drawn > capacity + 1)
            break;
    }
    if (blinkTimer.IsDue())
        blink = !blink;
    blinkTimer.Tick();
}

void BlackHoleSet::DrawStock(bool raised) {
    const int w = ScreenConfig::Instance().Width();
    const int h = ScreenConfig::Instance().Height();
    const int y = raised ? h - 80 : h - 40;
    DrawFormatString(w - 120, y, GetColor(255, 255, 255), "☆☆☆☆☆");
    const unsigned yellow = GetColor(255, 255, 0);
    for (int i = 0; i < capacity - placed; ++i) {
        DrawFormatString(w - 120 + 17 * i, y, yellow, "★");
    }
}

bool BlackHoleSet::InRange(int x, int y, int depth) const {
    return Squared(aimRadius) >= Squared(aimX - x) + Squared(aimY - y) + Squared(aimDepth - depth);
}

bool BlackHoleSet::CrossesPath(int x1, int y1, int x2, int y2) const {
    double distance = 0.0;
    if (x1 == x2) {
        distance = std::fabs(static_cast<double>(aimX - x1));
    } else {
        const double k = static_cast<double>(y2 - y1) / (x2 - x1);
        const double b = y1 - k * x1;
        distance = std::fabs(k * aimX - aimY + b) / rules::Sqrt(k * k + 1.0);
    }
    return distance < PathRadius();
}

bool BlackHoleSet::PullStar(int& x, int& y, int& depth, int index) {
    if (index < 0 || index >= kSlots)
        return false;
    BlackHole& slot = slots[index];
    if (!slot.armed)
        return false;
    // A step toward the hole plus a larger one sideways: the star spirals in.
    const double theta = rules::Atan2(slot.y - y, slot.x - x);
    x += static_cast<int>(rules::Cos(theta) * 1.8 + rules::Sin(theta) * 2.0);
    y += static_cast<int>(rules::Sin(theta) * 1.8 - rules::Cos(theta) * 2.0);
    // The squared planar distance against the depth gap: the star only sinks
    // to the hole's depth once it is close in the plane.
    const double planar = Squared(slot.x - x) + Squared(slot.y - y);
    const double phi = rules::Atan2(planar, slot.depth - depth);
    depth += static_cast<int>(rules::Cos(phi) * 1.8 * 2);
    slot.pulling = true;
    return true;
}

bool BlackHoleSet::PullShootingStar(double& x, double& y, double& depth, int index) {
    if (index < 0 || index >= kSlots)
        return false;
    BlackHole& slot = slots[index];
    if (!slot.armed)
        return false;
    // A bound shooting star keeps its hole open even while out of reach.
    slot.pulling = true;
    const double dx = slot.x - x;
    const double dy = slot.y - y;
    const double dd = slot.depth - depth;
    if (dx * dx + dy * dy + dd * dd > static_cast<double>(Squared(aimRadius)))
        return false;
    const double theta = rules::Atan2(dy, dx);
    x += rules::Cos(theta) * 2.5 + rules::Sin(theta) * 3.0;
    y += rules::Sin(theta) * 2.5 - rules::Cos(theta) * 3.0;
    const double nx = slot.x - x;
    const double ny = slot.y - y;
    const double phi = rules::Atan2(nx * nx + ny * ny, slot.depth - depth);
    depth += rules::Cos(phi) * 2.5 * 2;
    bonus = true;
    return true;
}

bool BlackHoleSet::Capture(int x, int y, int depth, int index) {
    if (index < 0 || index >= kSlots)
        return false;
    BlackHole& slot = slots[index];
    if (Squared(CaptureRadius()) < DistanceSquared(slot, x, y, depth))
        return false;
    ++slot.swallowed;
    return true;
}

const std::array<int, BlackHoleSet::kSlots>& BlackHoleSet::SwallowCounts() {
    // Only the holes of the wave count. Slots beyond it keep the swallows of
    // an older, larger wave; reading them would add those again at every
    // tally and burst them again from the corner.
    const int holes = spent ? endedWaveSlots : capacity;
    for (int i = 0; i < kSlots; ++i)
        counts[i] = i < holes ? slots[i].swallowed : 0;
    return counts;
}

void BlackHoleSet::GetHolePositions(int xs[kSlots], int ys[kSlots], int depths[kSlots]) const {
    for (int i = 0; i < kSlots; ++i) {
        xs[i] = slots[i].x;
        ys[i] = slots[i].y;
        depths[i] = slots[i].depth;
    }
    // The refill has already set the normal stock in the frame a five-hole
    // wave ends; its fourth and fifth holes are still reported then, so that
    // their sparks fly from where they were.
    const bool largeWaveJustEnded = spent && endedWaveSlots > 3;
    if (stockState == kNormalStock && !largeWaveJustEnded) {
        for (int i = 3; i < kSlots; ++i)
            xs[i] = ys[i] = depths[i] = 0;
    }
}
