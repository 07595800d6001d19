#pragma once

class SkyTwinkles {
public:
    SkyTwinkles();
    void Update();
};
