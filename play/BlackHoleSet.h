// The player's only tool and the rhythm of play. The player places holes at
// the aim point one by one until the wave's stock is used up; then the holes
// arm and pull in the stars bound to them; a hole that pulled nothing since
// the last wave step closes; when every hole has closed the wave is spent
// (for one frame), the stock is refilled and the next wave begins. The set
// also answers the geometry of play: in the aim, across a shooting star's
// path, close enough to be swallowed.
#pragma once

#include <array>

#include "core/FrameTimer.h"
#include "play/BlackHole.h"

class BlackHoleSet {
public:
    static constexpr int kSlots = 5;
    // The states of the stock, which the indicator and the hole positions
    // read: the normal stock of three, the bonus stock of five, or a wave
    // whose stock is used up and whose holes pull.
    static constexpr int kNormalStock = 0;
    static constexpr int kBonusStock = 1;
    static constexpr int kArmedStock = 2;

    int aimX = 0;
    int aimY = 0;
    int aimDepth = 0;
    int stockState = kNormalStock;
    std::array<BlackHole, kSlots> slots;
    int cursor = 0;  // the slot the next placement uses
    int placed = 0;
    int holeImage = -1;
    int holeImage2 = -1;
    int capacity = 3;
    int aimRadius = 75;
    bool spent = false;
    bool armedWave = false;
    std::array<int, kSlots> counts{};
    bool bonus = false;
    FrameTimer blinkTimer{30};
    bool blink = false;
    // Holes in the wave that last ended; its tally is read in the frame after
    // the refill, when `capacity` may already be the next wave's.
    int endedWaveSlots = 3;

    BlackHoleSet();
    ~BlackHoleSet();
    BlackHoleSet(const BlackHoleSet&) = delete;
    BlackHoleSet& operator=(const BlackHoleSet&) = delete;

    // Once a frame, from the sight: store the aim, step the wave, place a
    // hole when `place`, refill the stock, draw the holes.
    void Aim(int x, int y, int depth, bool place);
    void CycleCapacity();
    void DrawStock(bool raised);

    bool IsSpent() const { return spent; }
    bool IsArmed() const { return armedWave; }
    bool IsFull() const { return placed >= capacity; }
    int LastPlacedIndex() const { return placed - 1; }

    bool InRange(int x, int y, int depth) const;
    bool CrossesPath(int x1, int y1, int x2, int y2) const;
    // One spiral step of a bound star toward hole `index`; false (and nothing
    // changed) while that hole is not armed.
    bool PullStar(int& x, int& y, int& depth, int index);
    // The shooting star's pull: keeps the hole open while bound, and pulls
    // only within the aim radius of the hole.
    bool PullShootingStar(double& x, double& y, double& depth, int index);
    bool Capture(int x, int y, int depth, int index);
    const std::array<int, kSlots>& SwallowCounts();
    void GetHolePositions(int xs[kSlots], int ys[kSlots], int depths[kSlots]) const;

    int CaptureRadius() const { return aimRadius - static_cast<int>(aimRadius * 0.8); }
    double PathRadius() const { return aimRadius * 0.5; }

private:
    void Place(int x, int y, int depth);
    void UpdateWave();
    void UpdateCapacity();
    void Draw();
};
