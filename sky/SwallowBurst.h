// When a wave of black holes ends, every hole bursts into yellow sparks, five
// for each thing it swallowed: the wave's catch shown where it was made.
#pragma once

#include <list>

class Sight;

// One spark: a yellow pixel flung from a hole that slows down and stops.
class Spark {
public:
    static constexpr double kStartSpeed = 5.0;
    static constexpr double kSlowdown = 0.2;

    bool alive = true;
    double x = 0;
    double y = 0;
    double angle = 0;
    double speed = kStartSpeed;
    int red = 255;
    int green = 255;

    Spark(double px, double py, double direction) : x(px), y(py), angle(direction) {}

    // Draws it where it is, then moves it on and slows it.
    void Move();
};

class SwallowBurst {
public:
    static constexpr int kSlots = 5;
    static constexpr int kSparksPerSwallow = 5;

    int holeX[kSlots] = {};
    int holeY[kSlots] = {};
    int holeDepth[kSlots] = {};
    int swallowCounts[kSlots] = {};
    bool running = false;
    std::list<Spark> sparks;

    SwallowBurst();
    void Update(Sight& sight);

private:
    void Throw();
    void MoveSparks();
};
