#pragma once

class GameClock {
public:
    explicit GameClock(int limitSeconds);
    int Elapsed() const;
    int Remaining() const;
    void Draw();
    bool IsOver() const;

    int limit = 0;
};
