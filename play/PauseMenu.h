// The overlays of play: the pause menu (Escape during play) and, sharing its
// buttons, the game-over screen. Both freeze the frame they were opened in,
// blurred, and answer the play scene.
#pragma once

#include "ui/BlurredSnapshot.h"
#include "ui/Button.h"

class Mouse;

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

// 0 to go on with play (also when the window is closing), 2 to leave for the
// title menu.
int PauseMenu();
