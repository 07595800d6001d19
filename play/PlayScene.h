// The play frame shared by the endless and the timed game. A game is one
// PlayField: every object of play, made anew for each game and released when
// it ends. The frame runs them in a fixed order, each drawing as it updates;
// that order decides who sees a click first. The timed game adds a clock,
// checked after the tips ticker, and a countdown over its first frame.
#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <list>
#include <memory>
#include <optional>
#include <vector>

#include "audio/Music.h"
#include "audio/Sound.h"
#include "core/FrameTimer.h"
#include "play/Animation.h"
#include "play/BlackHoleSet.h"
#include "play/GameClock.h"
#include "play/ScoreBoard.h"
#include "play/Sight.h"
#include "sky/EdgeTwinkles.h"
#include "sky/RecordTracker.h"
#include "sky/ShootingStar.h"
#include "sky/SkyTwinkles.h"
#include "sky/Star.h"
#include "sky/SwallowBurst.h"
#include "tips/TipsTicker.h"
#include "ui/Image.h"

enum class PlayMode { kEndless, kTimed };

// Image handles loaded together and freed together; the chick's pictures.
class GraphList {
public:
    std::vector<int> handles;

    explicit GraphList(std::initializer_list<const char*> files);
    ~GraphList();
    GraphList(const GraphList&) = delete;
    GraphList& operator=(const GraphList&) = delete;
};

// How a frame of play ended.
enum class FrameOutcome {
    kGoOn,      // flip and play on
    kGameOver,  // a star reached the viewer, or the time ran out: not flipped
    kLeave,     // the pause menu's exit: back to the title menu
};

class PlayField {
public:
    static constexpr int kStartStars = 10;
    static constexpr int kTimeLimitSeconds = 180;

    PlayMode mode;
    FrameTimer approachTimer{10};
    Image background;
    ScoreBoard scoreBoard;
    BlackHoleSet blackHoles;
    Sight sight;
    Image starPicture;   // owns the star image that stars and the shooting star draw
    Sound swallowSound;  // owns the swallow sound that they play
    std::list<Star> stars;
    // Layer 1 is the ground of the music; layers 2 to 4 swell as stars near.
    std::array<std::unique_ptr<Music>, 4> musicLayers;
    ShootingStar shootingStar;
    GraphList chickFrames;
    Animation chick;
    EdgeTwinkles edgeTwinkles;
    SkyTwinkles skyTwinkles;
    SwallowBurst burst;
    RecordTracker records;
    TipsTicker tips;
    std::optional<GameClock> clock;  // the timed game only
    bool started = false;            // the timed game's countdown has run

    int frames = 0;  // frames played in this game, the current one included
    // Per frame: the smallest star depth, and whether a star reached 0.
    int nearest = 100;
    bool reached = false;

    explicit PlayField(PlayMode playMode);
    PlayField(const PlayField&) = delete;
    PlayField& operator=(const PlayField&) = delete;

    // Everything of one frame after the screen was cleared and before it is
    // flipped, including the pause menu when Escape was pressed.
    FrameOutcome Frame();

    // New stars at a wave end, by the score at that moment.
    static int NewStarCount(int score);
    void AddStars(int count);
    void StartMusic(bool playing);
    void StopMusic();
};

// Watches every frame of play as it ends, before it is shown. Tests and
// tools attach one to follow a game; the game itself runs without.
using PlayWatcher = std::function<void(const PlayField&, FrameOutcome)>;

// Runs games in the given mode until the player leaves play or the window
// closes; a game over offers another game.
void PlayScene(PlayMode mode, const PlayWatcher& watcher = {});
