// Records: patterns in the way the player placed a wave's black holes. At
// every wave end the tracker runs its table of checks over the first three
// holes; each record met queues a notice, and the notices are shown one after
// another at the lower left, on a plaque that wipes in while rising, holds,
// and wipes out while rising further.
#pragma once

#include <array>
#include <list>
#include <string>

#include "core/FrameTimer.h"

class Sight;

// The plaque and its wipe mask, loaded once, on the first notice, and shared
// by every notice of the tracker that owns them.
class RecordPlaque {
public:
    int image = -1;
    int mask = -1;
    int width = 0;
    bool loaded = false;

    RecordPlaque() = default;
    ~RecordPlaque();
    RecordPlaque(const RecordPlaque&) = delete;
    RecordPlaque& operator=(const RecordPlaque&) = delete;

    // Loads the pair unless it has been loaded already.
    void Load();
};

// One record's notice, drawn on a plaque it borrows from its tracker.
class RecordNotice {
public:
    static constexpr int kHoldFrames = 60;

    std::string text;
    int x = 20;
    int y = 0;
    int image = -1;  // borrowed: the plaque owns both
    int mask = -1;
    FrameTimer holdTimer{kHoldFrames};
    int fade = 255;  // the wipe's border level and the text's darkness: 255 hidden, 0 shown
    int phase = 0;   // 0 appearing, 1 holding, 2 vanishing
    int textWidth = 0;
    int imageWidth = 0;

    RecordNotice(const std::string& name, const RecordPlaque& plaque);

    // Draws the notice for one frame and advances it; true once it has
    // wiped out completely.
    bool Show();
};

class RecordTracker {
public:
    static constexpr int kSlots = 5;
    static constexpr int kChecks = 20;
    using RecordCheck = bool (RecordTracker::*)();

    int holeX[kSlots] = {};
    int holeY[kSlots] = {};
    int holeDepth[kSlots] = {};
    std::array<RecordCheck, kChecks> checks{};
    // Before the notices, so that it outlives every notice that borrows it.
    RecordPlaque plaque;
    std::list<RecordNotice> notices;  // oldest first

    RecordTracker();
    void Update(Sight& sight);

    // Runs the whole table in slot order, as at a wave end.
    void RunChecks();

    // The first three holes lie on one line, placed in one direction.
    bool CheckStraightLine();
    // The first three holes form a nearly equilateral triangle.
    bool CheckEqualSides();
    // The free slots of the table.
    bool CheckNothing() { return false; }

private:
    void Queue(const char* name);
};
