/*
 * Keeps two running totals: the score grows as each dead star is removed, the swallowed count only
 * at wave ends, so it can lag behind.
 */
#include "play/ScoreBoard.h"

#include "app/ScreenConfig.h"
#include "i18n/Catalogue.h"
#include "platform/Kit.h"

void ScoreBoard::Reset() {
    total = 0;
    swallowedCount = 0;
}

void ScoreBoard::AddStar(std::pair<int, int> factors) {
    // Factors of 40 and 3 add 120 points.
    total += factors.first * factors.second;
}

void ScoreBoard::AddWave(const std::array<int, 5>& counts) {
    for (int count : counts)
        swallowedCount += count;
}

void ScoreBoard::Draw() const {
    const int x = ScreenConfig::Instance().Width() - 120;
    const unsigned white = GetColor(255, 255, 255);
    DrawFormatString(x, 20, white, Tr("score"));
    DrawFormatString(x, 40, white, "%10d", total);
}
