// The opacity of one pixel of DrawBlendGraph, from its mask value, the border
// level and the border range.
#pragma once

namespace kit {

// v and border in 0..255, range in 0..255. All integer: the mask's darkest
// pixels vanish first as the border rises, with a soft edge `range` levels
// wide. Returns 0 (hidden) to 255 (opaque).
constexpr int MaskOpacity(int v, int border, int range) {
    const int k = 65536 / (range + 1) + 256;
    const int o = (v * 256) / (range + 1) - (border * k) / 256 + 256;
    return o < 0 ? 0 : (o > 255 ? 255 : o);
}

}  // namespace kit
