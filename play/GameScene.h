// The endless game: runs games until the player leaves play or the window
// closes.
#pragma once

void GameScene();
