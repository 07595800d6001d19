#pragma once

class Sight;

class ShootingStar {
public:
    ShootingStar(int* starImage, int* swallowSound);
    void Update(Sight& sight);
};
