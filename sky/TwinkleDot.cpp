#include "sky/TwinkleDot.h"

#include "platform/Kit.h"

void TwinkleDot::Draw() {
    const int blue = color == TwinkleColor::kWhite ? brightness : 0;
    DrawPixel(x, y, GetColor(brightness, brightness, blue));
    brightness -= kFadeStep;
    // It is drawn once more in the update that finds it due; the next update
    // drops it.
    if (lifeTimer.IsDue())
        alive = false;
    lifeTimer.Tick();
}

void DrawTwinkleDots(std::list<TwinkleDot>& dots) {
    for (auto it = dots.begin(); it != dots.end();) {
        if (it->alive) {
            it->Draw();
            ++it;
        } else {
            it = dots.erase(it);
        }
    }
}
