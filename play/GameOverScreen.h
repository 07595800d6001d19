// The overlay that ends a game: the last frame of play frozen and blurred,
// "おしまい!!" with the score and the swallowed count, and the buttons to play
// again, configure or leave.
#pragma once

#include "play/PauseMenu.h"

class ScoreBoard;

// kPlayAgain (also on Escape and when the window is closing), or kExit to
// leave for the title menu.
OverlayAnswer GameOverScreen(const ScoreBoard& scoreBoard);
