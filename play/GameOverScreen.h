// The overlay that ends a game: the last frame of play frozen and blurred,
// "おしまい!!" with the score and the swallowed count, and the buttons to play
// again, configure or leave.
#pragma once

class ScoreBoard;

// 0 to play again (also on Escape and when the window is closing), 2 to leave
// for the title menu.
int GameOverScreen(const ScoreBoard& scoreBoard);
