// The player's cross-hair. It follows the mouse, carries the aim depth that
// the right button pushes deeper, and hands the aim and the left click to the
// black holes once a frame; then it draws itself over them, blue while
// something can be caught.
#pragma once

#include "ui/Image.h"

class BlackHoleSet;
class Mouse;

class Sight {
public:
    BlackHoleSet* blackHoles = nullptr;  // not owned
    Image sightImage;
    Image sightedImage;
    int mouseX = 0;
    int mouseY = 0;
    int zoom = 0;  // the aim depth, 0 to 100
    int grow = 0;  // extra pixels drawn on each side, 0 to 33
    bool sighted = false;
    bool clicked = false;

    explicit Sight(BlackHoleSet& set);

    void Update(Mouse& mouse);
    void SetSighted() { sighted = true; }
    bool Clicked() const { return clicked; }
};
