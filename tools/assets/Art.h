// The game's pictures and masks. One art direction throughout: a calm,
// deep-blue night, soft glows, pale gold starlight, a round yellow chick.
// Sizes follow where the game draws each picture; tools/assets/README.md
// gives the reasons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assets/Canvas.h"

namespace assets {

class Labels;

struct Picture {
    std::string file;  // name inside the data folder
    Canvas canvas;
};

struct GreyMask {
    std::string file;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> values;  // rows top-down
};

// The palette.
namespace palette {
constexpr Rgb kDeepNight = Hex(0x050a1e);
constexpr Rgb kNight = Hex(0x0e1c48);
constexpr Rgb kSkyGlow = Hex(0x1a3170);
constexpr Rgb kMoonlight = Hex(0xe6eeff);
constexpr Rgb kPaleBlue = Hex(0x9fbcff);
constexpr Rgb kAimBlue = Hex(0x4aa0ff);
constexpr Rgb kStarGold = Hex(0xffd978);
constexpr Rgb kWarmWhite = Hex(0xfff8e6);
constexpr Rgb kViolet = Hex(0x8c6cff);
constexpr Rgb kChick = Hex(0xffd54a);
constexpr Rgb kBeak = Hex(0xff9838);
constexpr Rgb kInk = Hex(0x5c3a10);
}  // namespace palette

// Play.
Canvas NightSky(int width, int height);
Canvas StarSprite();
Canvas BlackHole(bool bright);
Canvas SightRing(bool sighted);
Canvas TipsStrip(int width);
Canvas RecordPlaque();
// The chick with its wings at step `frame` of 0..6, from down to up.
Canvas ChickFrame(int frame);
// The window icon, `size` pixels square (the window's own is 64).
Canvas WindowIcon(int size = 64);
// The same icon as a scalable picture (SVG text).
std::string WindowIconSvg();

// Menus. The buttons with words, in the catalogue's language in use (the
// labels are drawn with the game's own font); and those without.
std::vector<Picture> MenuButtons(Labels& labels);
std::vector<Picture> PlainButtons();

// Masks.
GreyMask DissolveMask(int width, int height);
GreyMask PlaqueWipe(int width, int height);

// A greyscale mask as a picture, for the contact sheet.
Canvas MaskPicture(const GreyMask& mask);

}  // namespace assets
