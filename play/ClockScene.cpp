/*
 * Runs the shared play loop in timed mode, without a watcher.
 */
#include "play/ClockScene.h"

#include "play/PlayScene.h"

void ClockScene() {
    PlayScene(PlayMode::kTimed);
}
