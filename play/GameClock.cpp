#include "play/GameClock.h"

GameClock::GameClock(int limitSeconds) : limit(limitSeconds) {}
int GameClock::Elapsed() const { return 0; }
int GameClock::Remaining() const { return limit; }
void GameClock::Draw() {}
bool GameClock::IsOver() const { return false; }
