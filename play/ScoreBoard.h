// The score of a game and the stars swallowed in it, drawn in the top right
// corner during play. Made anew with every game.
#pragma once

#include <array>
#include <utility>

class ScoreBoard {
public:
    int total = 0;
    int swallowedCount = 0;  // as tallied at the ends of waves

    void Reset();
    // A swallowed star's worth: the depth it was bound at times its speed.
    void AddStar(std::pair<int, int> factors);
    // The holes' swallow counts at the end of a wave.
    void AddWave(const std::array<int, 5>& counts);
    int Total() const { return total; }
    int Swallowed() const { return swallowedCount; }
    void Draw() const;
};
