#pragma once

class Sight;

class SwallowBurst {
public:
    SwallowBurst();
    void Update(Sight& sight);
};
