// The overlays of play: the pause menu (Escape during play) and, sharing its
// buttons, the game-over screen. Both freeze the frame they were opened in,
// blurred, and answer the play scene.
#pragma once

#include "ui/BlurredSnapshot.h"
#include "ui/Button.h"

class Mouse;

// What the pause menu and the game-over screen answer the play scene. Going
// on and playing again are the same answer: the play scene carries on, with
// the game it has or with a new one.
enum class OverlayAnswer { kGoOn = 0, kPlayAgain = 0, kExit = 2 };

// What an overlay's buttons came to in one frame.
enum class OverlayChoice { kNone, kGoOn, kExit };

// The frozen frame and the three buttons shared by the pause menu and the
// game-over screen: go on (or play again), configuration, exit.
class PlayOverlay {
public:
    BlurredSnapshot frozen;
    Button goOnButton;
    Button configButton;
    Button exitButton;

    // Captures the frame drawn so far; call before the caller's flip.
    PlayOverlay();

    // One frame's buttons, drawn over the frozen frame: exit first (after its
    // transition has run to the end), then go on, then the configuration
    // screen, which returns into this same frame.
    OverlayChoice Update(Mouse& mouse);
};

// kGoOn to go on with play (also when the window is closing), kExit to leave
// for the title menu.
OverlayAnswer PauseMenu();
