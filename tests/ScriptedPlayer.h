// The scripted player of the recorded games. After each frame of play it
// looks at the field the way a player would (Observe); before the next one
// it sets the mouse (Play): it picks the nearest free star, holds the right
// button until the aim is about as deep as the star, clicks on it and lets
// go, star after star, until the wave's stock is used up.
#pragma once

#include <climits>
#include <vector>

#include "play/PlayScene.h"

namespace test {

class ScriptedPlayer {
public:
    enum class Style {
        // Watches the sight's depth and lets go of the right button when it
        // has reached the star's (rounded down to even). With no free star
        // it aims at the middle of the sky.
        kAimer,
        // An aimer that asks for a fourth hole with the middle button at the
        // start of every fourth wave.
        kAimerCyclingStock,
        // Clicks in the top left corner, where no star ever is, every other
        // frame: the stars come nearer until one reaches the viewer.
        kCorner,
        // Holds the right button for as many frames as the target's depth
        // needs, without looking at the sight; aims at the middle of an
        // announced shooting star's path before any star, and waits when
        // there is nothing to aim at.
        kCounter,
    };

    // An aimer tires after `tiresAfterWaves` waves and plays as kCorner.
    explicit ScriptedPlayer(Style playStyle, int tiresAfterWaves = INT_MAX)
        : style(playStyle), giveUpAfterWaves(tiresAfterWaves) {}

    // What the player sees of the frame that has just been drawn.
    void Observe(const PlayField& field);
    // Sets the input of the coming frame.
    void Play();

    Style style;
    int giveUpAfterWaves;
    int waves = 0;  // waves ended so far

private:
    enum class Phase { kChoose, kZoom, kClick, kRelease };

    struct StarView {
        int x, y, depth;
        bool bound;
    };

    bool ChooseTarget();
    void PlayAimer();
    void PlayCounter();

    Phase phase = Phase::kChoose;
    int targetX = 0, targetY = 0, targetDepth = 0;
    int holdFrames = 0;

    // The last frame seen.
    std::vector<StarView> stars;
    bool shootingStarAnnounced = false;
    int shootingX = 0, shootingY = 0;
    int placed = 0, capacity = 3, zoom = 0;
    bool armed = false;
};

}  // namespace test
