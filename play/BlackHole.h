// One hole slot of the set. All zero until first placed. Its two pictures
// draw the set's shared handles by reference; the hole owns neither.
#pragma once

#include "ui/Image.h"

class BlackHole {
public:
    int x = 0;
    int y = 0;
    int depth = 0;
    bool active = false;   // placed and not yet closed; only active holes draw
    bool pulling = false;  // something was pulled toward it since the last wave step
    bool armed = false;    // its wave's stock is used up, so it pulls
    int swallowed = 0;     // objects captured since it was placed
    Image image;           // the armed picture, "data\blackhole.png"
    Image image2;          // the unarmed picture, "data\blackhole2.png"

    Image& Picture(bool armedLook) { return armedLook ? image : image2; }
};
