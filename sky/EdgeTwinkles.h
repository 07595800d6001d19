#pragma once

class EdgeTwinkles {
public:
    EdgeTwinkles();
    void Update();
};
