// The chick in the corner of play. It faces the sky, to the left. The
// frames are played 1..7 and back, so frame 0 has the wings down, frame 6
// up, and the steps between them ease in and out for a smooth flap.
//
// The picture is 80 by 64: the stock line of black holes is drawn 60
// pixels below the chick's top-left corner, over its left half, so the chick
// keeps above y 60 and clear of that corner.
#include <algorithm>
#include <cmath>

#include "tools/assets/Art.h"

namespace assets {

Canvas ChickFrame(int frame) {
    using namespace palette;
    constexpr float kPi = 3.14159265f;
    const float ease = 0.5f - 0.5f * std::cos(kPi * float(frame) / 6.f);
    Canvas chick(80, 64);
    const float lift = 2.0f * ease;  // the body rises a little as it flaps
    const float cx = 44, cy = 33 - lift, r = 21;

    // Feet first, so the body overlaps their tops.
    for (float fx : {38.f, 49.f}) {
        const Distance leg = Segment(fx, 50 - lift, fx - 1, 58, 1.3f);
        const Distance toes = Union(Segment(fx - 1, 58, fx - 5, 59.5f, 1.2f),
                                    Segment(fx - 1, 58, fx + 2.5f, 59.5f, 1.2f));
        chick.Fill(Union(leg, toes), Hex(0xe07a22), 1, 1.1f);
    }

    // A tuft of three soft feathers, leaning back.
    for (int i = -1; i <= 1; ++i) {
        const float a = -kPi / 2 + 0.25f + i * 0.42f;
        const float bx = cx + 1 + std::cos(a) * (r + 0.5f), by = cy + std::sin(a) * (r + 0.5f);
        chick.Fill(Ellipse(bx, by, 3.6f, 2.2f, a), kInk, 1, 1.1f);
        chick.Fill(Ellipse(bx, by, 2.7f, 1.3f, a), Hex(0xffe27a), 1, 1.1f);
    }

    // The body: one round ball, lit from the upper left, with cool
    // moonlight on its right rim.
    chick.Fill(Circle(cx, cy, r + 1.3f), kInk, 1, 1.2f);
    for (int y = 0; y < chick.height; ++y) {
        for (int x = 0; x < chick.width; ++x) {
            const float nx = (x + 0.5f - cx) / r, ny = (y + 0.5f - cy) / r;
            const float d2 = nx * nx + ny * ny;
            if (d2 >= 1.05f)
                continue;
            const float nz = std::sqrt(std::max(0.f, 1 - d2));
            const float light = std::max(0.f, -0.45f * nx - 0.55f * ny + 0.70f * nz);
            Rgb c = Mix(Hex(0xf0a828), Hex(0xfff2a8), std::min(1.f, light * 1.1f));
            const float rim = std::pow(1 - nz, 3.f) * std::max(0.f, nx + 0.2f);
            c = Mix(c, Hex(0xaac4ff), std::min(0.45f, rim * 0.8f));
            const float cover = std::clamp((1 - std::sqrt(d2)) * r + 0.5f, 0.f, 1.f);
            chick.Blend(x, y, c, cover);
        }
    }

    // Face.
    chick.Fill(Ellipse(31.5f, 36 - lift, 3.6f, 2.3f), Hex(0xff7a7a), 0.45f, 2.2f);
    chick.Fill(Circle(34, 28 - lift, 2.7f), Hex(0x1e1418), 1, 1.1f);
    chick.Fill(Circle(33.1f, 27.1f - lift, 0.95f), Hex(0xffffff), 1, 1);
    const Distance beak = Polygon({26.5f, 29.5f - lift, 17.5f, 32.2f - lift, 26.5f, 35 - lift});
    chick.Fill([beak](float x, float y) { return beak(x, y) - 1.0f; }, kInk, 1, 1.1f);
    chick.Fill(beak, Mix(kBeak, Hex(0xffc070), 0.3f), 1, 1.1f);

    // The wing, turning about the shoulder from hanging to raised.
    const float angle = 1.2f + (-0.9f - 1.2f) * ease;
    const float sx = 48, sy = 31 - lift;
    const float wx = sx + std::cos(angle) * 6.5f, wy = sy + std::sin(angle) * 6.5f;
    chick.Fill(Ellipse(wx, wy, 12.3f, 7.3f, angle), kInk, 1, 1.2f);
    chick.Fill(Ellipse(wx, wy, 11, 6, angle),
               RadialGradient(wx - 3, wy - 3, 12, Hex(0xffeb90), Hex(0xf5b433)), 1, 1.2f);
    // Two feather lines near the tip.
    for (float k : {-0.18f, 0.18f}) {
        const float a = angle + k;
        chick.Fill(Segment(sx + std::cos(a) * 11, sy + std::sin(a) * 11, sx + std::cos(a) * 16,
                           sy + std::sin(a) * 16, 0.45f),
                   Hex(0xc8871c), 0.8f, 1.1f);
    }
    return chick;
}

}  // namespace assets
