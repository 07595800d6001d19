#include "play/GameClock.h"

#include "i18n/Catalogue.h"
#include "platform/Kit.h"

GameClock::GameClock(int limitSeconds) : start(GetNowCount()), limit(limitSeconds) {}

int GameClock::Elapsed() const {
    return (GetNowCount() - start) / 1000;
}

int GameClock::Remaining() const {
    return limit - Elapsed();
}

bool GameClock::IsOver() const {
    return Remaining() < 1;
}

void GameClock::Draw() {
    // A long pause can take the time past the end before the game notices;
    // the clock then reads 0：00 rather than a negative time.
    int left = Remaining();
    if (left < 0)
        left = 0;
    const int minutes = left / 60;
    const int seconds = left - minutes * 60;

    const unsigned white = GetColor(255, 255, 255);
    DrawFormatString(20, 20, white, Tr("time"));
    DrawFormatString(60, 40, white, Tr("%d：%02d"), minutes, seconds);
    if (left < kWarningSeconds && blink) {
        const unsigned yellow = GetColor(255, 255, 0);
        DrawFormatString(20, 20, yellow, Tr("time"));
        DrawFormatString(60, 40, yellow, Tr("%d：%02d"), minutes, seconds);
    }

    if (blinkTimer.IsDue())
        blink = !blink;
    blinkTimer.Tick();
}
