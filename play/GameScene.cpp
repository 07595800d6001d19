/*
 * Runs the shared play loop in endless mode, without a watcher.
 */
#include "play/GameScene.h"

#include "play/PlayScene.h"

void GameScene() {
    PlayScene(PlayMode::kEndless);
}
