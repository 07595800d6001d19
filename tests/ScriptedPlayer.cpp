/*
 * Plays by copying what it needs from one drawn frame and setting the mouse for the next from that
 * copy. A phase kept between calls carries each shot from choosing a target through zoom and click
 * to release. Each frame needs one Observe and one Play; the corner style runs inside the aimer's
 * code.
 */
#include "tests/ScriptedPlayer.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Headless.h"
#include "platform/Kit.h"

namespace test {

void ScriptedPlayer::Observe(const PlayField& field) {
    const BlackHoleSet& set = field.blackHoles;
    stars.clear();
    for (const Star& star : field.stars) {
        // A swallowed star has left the list by the end of its frame.
        if (star.alive)
            stars.push_back({star.x, star.y, star.depth, star.bound});
    }
    const ShootingStar& shooting = field.shootingStar;
    shootingStarAnnounced = shooting.active && !shooting.falling && !shooting.bound;
    shootingX = (shooting.path[0] + shooting.path[2]) / 2;
    shootingY = (shooting.path[1] + shooting.path[3]) / 2;
    placed = set.placed;
    capacity = set.capacity;
    armed = set.armedWave;
    zoom = field.sight.zoom;
    // Each call that sees the set spent adds one, so the same frame must not be observed twice.
    if (set.spent)
        ++waves;
}

void ScriptedPlayer::Play() {
    if (style == Style::kCounter)
        PlayCounter();
    else
        PlayAimer();
}

// The target of the next hole; false when there is nothing to aim at.
bool ScriptedPlayer::ChooseTarget() {
    if (style == Style::kCounter && shootingStarAnnounced) {
        targetX = shootingX;
        targetY = shootingY;
        targetDepth = 100;
        return true;
    }
    const StarView* nearest = nullptr;
    for (const StarView& star : stars) {
        // Of two stars at equal depth the first in the list wins; when all are bound, the old
        // target stays as it was.
        if (!star.bound && (nearest == nullptr || star.depth < nearest->depth))
            nearest = &star;
    }
    if (nearest == nullptr)
        return false;
    targetX = nearest->x;
    targetY = nearest->y;
    targetDepth = nearest->depth;
    return true;
}

void ScriptedPlayer::PlayAimer() {
    kit::ReleaseAllInput();
    if (style == Style::kCorner || waves >= giveUpAfterWaves) {
        kit::SetMouse(0, 0);
        // The buttons were released above, so pressing on even flips alone makes each press a new
        // click.
        if (kit::FlipCount() % 2 == 0)
            kit::SetMouseButtons(MOUSE_INPUT_LEFT);
        return;
    }
    kit::SetMouse(targetX, targetY);
    // A full or armed set drops the shot in progress: the buttons stay up and the next shot starts
    // by choosing again.
    if (armed || placed >= capacity) {
        phase = Phase::kChoose;
        return;
    }
    const int targetZoom = std::clamp(targetDepth, 0, 100) / 2 * 2;
    switch (phase) {
        case Phase::kChoose: {
            if (!ChooseTarget()) {
                targetX = 319;
                targetY = 239;
                targetDepth = 60;
            }
            // Worked out again because targetZoom still belongs to the target before this choice;
            // a depth of 37 gives 36.
            const int wantedZoom = std::clamp(targetDepth, 0, 100) / 2 * 2;
            kit::SetMouse(targetX, targetY);
            int buttons = 0;
            // Holds after 3, 7 or 11 ended waves; the test for a capacity of 3 ends the request
            // once the stock has changed.
            if (style == Style::kAimerCyclingStock && placed == 0 && capacity == 3 &&
                waves % 4 == 3) {
                buttons |= MOUSE_INPUT_MIDDLE;
            }
            if (std::abs(zoom - wantedZoom) <= 6) {
                phase = Phase::kClick;  // the aim catches up with the cursor first
            } else {
                buttons |= MOUSE_INPUT_RIGHT;  // the press starts the zoom from 0
                phase = Phase::kZoom;
            }
            kit::SetMouseButtons(buttons);
            break;
        }
        case Phase::kZoom:
            // For a goal of 36 the button is held at a seen zoom of 34 and left up at 36.
            if (zoom + 2 <= targetZoom)
                kit::SetMouseButtons(MOUSE_INPUT_RIGHT);
            else
                phase = Phase::kClick;
            break;
        case Phase::kClick:
            kit::SetMouseButtons(MOUSE_INPUT_LEFT);
            phase = Phase::kRelease;
            break;
        case Phase::kRelease:
            phase = Phase::kChoose;
            break;
    }
}

void ScriptedPlayer::PlayCounter() {
    switch (phase) {
        case Phase::kChoose:
            kit::SetMouseButtons(0);
            if (armed || placed >= capacity || !ChooseTarget())
                return;
            kit::SetMouse(targetX, targetY);
            // The press sets the aim depth to 0; every held frame adds 2.
            kit::SetMouseButtons(MOUSE_INPUT_RIGHT);
            // A depth of 37 gives 18: the press sets 0, 18 more held frames reach 36, and the call
            // after them lets go.
            holdFrames = targetDepth / 2;
            phase = Phase::kZoom;
            return;
        case Phase::kZoom:
            if (holdFrames-- > 0)
                return;
            kit::SetMouseButtons(0);
            phase = Phase::kClick;
            return;
        case Phase::kClick:
            kit::SetMouseButtons(MOUSE_INPUT_LEFT);
            phase = Phase::kRelease;
            return;
        case Phase::kRelease:
            kit::SetMouseButtons(0);
            phase = Phase::kChoose;
            return;
    }
}

}  // namespace test
