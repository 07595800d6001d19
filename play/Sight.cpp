#include "play/Sight.h"

#include "input/Mouse.h"
#include "play/BlackHoleSet.h"

Sight::Sight(BlackHoleSet& set)
    : blackHoles(&set),
      sightImage("data\\sight.png", 0, 0),
      sightedImage("data\\sighted.png", 0, 0) {}

void Sight::Update(Mouse& mouse) {
    if (mouse.IsPressed(1)) {
        zoom = 0;
        grow = 0;
    } else if (mouse.IsDown(1)) {
        zoom += 2;
        if (zoom % 3 == 0)
            grow += 2;
    }
    if (zoom >= 100) {
        zoom = 100;
        grow = 33;
    }

    clicked = mouse.IsPressed(0);
    // The point read by the last draw: holes and the aim trail the cursor by
    // one frame.
    blackHoles->Aim(mouseX, mouseY, zoom, clicked);

    mouse.GetPoint(&mouseX, &mouseY);
    Image& picture = sighted ? sightedImage : sightImage;
    picture.SetCenter(mouseX, mouseY);
    picture.DrawGrown(grow);
    sighted = false;

    if (mouse.IsPressed(2))
        blackHoles->CycleCapacity();
}
