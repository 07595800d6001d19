// The pictures of play: the sky, the star, the black holes, the sight, the
// tips strip, the record plaque, the window icon and the two masks.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/assets/Art.h"
#include "tools/assets/Noise.h"

namespace assets {

namespace {

constexpr float kPi = 3.14159265f;

float SmoothStep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

Rgb Scale(Rgb c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}
Rgb Add(Rgb a, Rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}

}  // namespace

Canvas NightSky(int width, int height) {
    using namespace palette;
    Canvas sky(width, height);
    const float cx = (width - 1) / 2.f, cy = (height - 1) / 2.f, radius = height / 2.f;
    // The Milky Way crosses the sky circle on a gentle diagonal.
    const float bandAngle = -0.42f, bandS = std::sin(bandAngle), bandC = std::cos(bandAngle);
    Random dither(7);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float dx = x - cx, dy = y - cy;
            const float t = std::hypot(dx, dy) / radius;
            // Outside the circle the night deepens towards the corners; the
            // circle itself is a little lighter and bluer, fading out softly
            // so that its edge is felt rather than seen.
            const Rgb outer = Mix(kDeepNight, Hex(0x0a1434), float(y) / height * 0.6f);
            const Rgb inner = Mix(kSkyGlow, kNight, SmoothStep(0.f, 1.f, t));
            Rgb c = Mix(outer, inner, SmoothStep(1.1f, 0.78f, t));
            c = Add(c, Scale(kPaleBlue, 0.035f * std::exp(-std::pow((t - 1) * 24, 2.f))));

            const float band = (dx * bandS - dy * bandC) / 95.f;
            const float mist = FractalNoise(x / 120.f, y / 120.f, 5, 11);
            const float wisps = FractalNoise(x / 38.f, y / 38.f, 4, 23);
            const float glow = std::exp(-band * band) * SmoothStep(0.35f, 0.8f, mist);
            c = Add(c, Scale(Hex(0x5a5fb8), 0.16f * glow * (0.55f + 0.9f * wisps)));
            c = Add(c, Scale(Hex(0x2b3f8f), 0.10f * SmoothStep(0.45f, 0.9f, mist)));
            // A breath of noise hides the banding of 8-bit gradients.
            const float n = (dither.Uniform() - 0.5f) / 255.f;
            sky.At(x, y) = {c.r + n, c.g + n, c.b + n, 1};
        }
    }
    // Distant stars: small and dim, so that the game's own stars, which
    // glow and turn, never get lost among them.
    Random random(42);
    for (int i = 0; i < 420; ++i) {
        const float x = random.Range(0, float(width)), y = random.Range(0, float(height));
        const float u = random.Uniform();
        const float bright = 0.08f + 0.42f * u * u * u;
        const Rgb tint = Mix(kPaleBlue, kWarmWhite, random.Uniform());
        const float size = 0.55f + 0.5f * u;
        const int x0 = int(x) - 2, y0 = int(y) - 2;
        for (int py = y0; py <= y0 + 4; ++py) {
            for (int px = x0; px <= x0 + 4; ++px) {
                const float ddx = px + 0.5f - x, ddy = py + 0.5f - y;
                sky.AddLight(px, py, tint,
                             bright * std::exp(-(ddx * ddx + ddy * ddy) / (size * size)));
            }
        }
    }
    return sky;
}

Canvas StarSprite() {
    using namespace palette;
    // Drawn from a twelfth of its size to more than three times it: the
    // broad glow carries it when small, the rounded points when large.
    Canvas star(64, 64);
    const float c = 32;
    star.Glow(c, c, 20, Hex(0xffc860), 0.30f);
    star.Fill(Star(c, c, 25, 11, 0, 3), Hex(0xd69a30), 1, 1.2f);
    star.Fill(Star(c, c, 23.5f, 10, 0, 3), RadialGradient(c, c - 2, 22, kWarmWhite, Hex(0xffc44a)),
              1, 1.2f);
    star.Glow(c, c - 1, 7, kWarmWhite, 0.55f);
    star.Glow(c - 5, c - 7, 3.5f, Hex(0xffffff), 0.35f);
    star.FadeOutside(c, c, 25, 31.5f);
    return star;
}

Canvas BlackHole(bool bright) {
    using namespace palette;
    Canvas hole(64, 64);
    const float c = 32;
    const float level = bright ? 1.f : 0.55f;
    const Rgb inner = bright ? Hex(0xe6a8ff) : Hex(0x9ab8ff);
    const Rgb outer = bright ? kViolet : Hex(0x4a6cff);
    const float turn = bright ? 0.f : kPi / 3;
    hole.Glow(c, c, 22, outer, 0.35f * level);
    for (int y = 0; y < hole.height; ++y) {
        for (int x = 0; x < hole.width; ++x) {
            const float dx = x + 0.5f - c, dy = y + 0.5f - c;
            const float r = std::hypot(dx, dy), a = std::atan2(dy, dx);
            // The disc of matter: brightest just outside the dark core, with
            // three soft arms that wind inwards.
            const float disc = std::exp(-std::pow((r - 17) / 6.f, 2.f));
            const float arms = 0.62f + 0.38f * std::sin(3 * a + r * 0.33f + turn);
            const Rgb tint = Mix(inner, outer, SmoothStep(13, 26, r));
            hole.AddLight(x, y, tint, disc * arms * 0.95f * level);
        }
    }
    hole.Fill(Ring(c, c, 13.6f, 0.8f), Mix(kMoonlight, inner, 0.3f), 0.9f * level, 1.2f);
    hole.Fill(Circle(c, c, 12.6f), Hex(0x020108), 1, 1.4f);
    hole.FadeOutside(c, c, 24, 31.5f);
    return hole;
}

Canvas SightRing(bool sighted) {
    using namespace palette;
    // The ring is the aim: 75 pixels around the cursor, where a star can be
    // caught. Blue means something can be swallowed.
    Canvas sight(150, 150);
    const float c = 75;
    const Rgb line = sighted ? Hex(0x5cb2ff) : Hex(0xdfe6f5);
    const Rgb glow = sighted ? kAimBlue : kPaleBlue;
    const float half = sighted ? 1.5f : 1.1f;
    Distance shape = Ring(c, c, 70, half);
    for (int i = 0; i < 4; ++i) {
        const float a = i * kPi / 2;
        const float cs = std::cos(a), sn = std::sin(a);
        shape =
            Union(shape, Segment(c + cs * 57, c + sn * 57, c + cs * 71, c + sn * 71, half + 0.4f));
        shape = Union(shape, Segment(c + cs * 4, c + sn * 4, c + cs * 11, c + sn * 11, half));
    }
    sight.GlowAround(shape, sighted ? 4.5f : 3, glow, sighted ? 0.55f : 0.28f);
    sight.Fill(Ring(c, c, 42, 0.7f), line, sighted ? 0.45f : 0.22f);
    sight.Fill(shape, line, 0.95f, 1.1f);
    for (int i = 0; i < 4; ++i) {
        const float a = kPi / 4 + i * kPi / 2;
        sight.Fill(Circle(c + std::cos(a) * 70, c + std::sin(a) * 70, half + 1.4f), line, 1, 1.1f);
    }
    sight.FadeOutside(c, c, 72, 75);
    return sight;
}

Canvas TipsStrip(int width) {
    using namespace palette;
    // The text runs along y 10..26 of the strip; the strip darkens the sky
    // behind it and keeps a thread of light along its top.
    Canvas strip(width, 50);
    for (int y = 0; y < strip.height; ++y) {
        const float alpha = 0.78f * SmoothStep(2, 12, float(y));
        const Rgb c = Mix(Hex(0x0c1636), Hex(0x040816), float(y) / strip.height);
        for (int x = 0; x < width; ++x)
            strip.Blend(x, y, c, alpha);
    }
    for (int x = 0; x < width; ++x) {
        const float edge = SmoothStep(0, 90, float(x)) * SmoothStep(0, 90, float(width - x));
        const float shimmer = 0.75f + 0.25f * FractalNoise(x / 60.f, 0.5f, 3, 5);
        for (int y = 0; y < 12; ++y) {
            const float d = (y + 0.5f - 4.5f);
            strip.AddLight(x, y, kPaleBlue, 0.55f * edge * shimmer * std::exp(-d * d / 1.4f));
        }
    }
    const float glints[] = {54, width - 54.f};
    for (float gx : glints)
        strip.Glow(gx, 4.5f, 3.5f, kWarmWhite, 0.8f);
    return strip;
}

Canvas RecordPlaque() {
    using namespace palette;
    // The record's name is drawn centred at y 10..26, 16 pixels high and up
    // to six kana wide.
    Canvas plaque(160, 36);
    const Distance body = RoundRect(1.5f, 1.5f, 158.5f, 34.5f, 11);
    plaque.Fill(body, VerticalGradient(2, Hex(0x1d2d66), 34, Hex(0x0b1230)), 0.94f, 1.2f);
    plaque.Fill([body](float x, float y) { return std::fabs(body(x, y) + 1.6f) - 0.7f; },
                VerticalGradient(0, Hex(0xffe7a6), 36, Hex(0xd7a448)), 0.95f, 1.1f);
    const float stars[] = {15, 145};
    for (float sx : stars) {
        plaque.Glow(sx, 18, 6, kStarGold, 0.35f);
        plaque.Fill(Star(sx, 18, 6.5f, 2.8f, 0, 0.6f), Mix(kWarmWhite, kStarGold, 0.5f), 1, 1.1f);
    }
    return plaque;
}

Canvas WindowIcon(int size) {
    using namespace palette;
    // Read at 16 pixels as much as at 64: one dark disc, one violet ring,
    // one gold star. Laid out on a 64-unit square and drawn at any size; the
    // edges stay one pixel soft whatever the size.
    const float u = size / 64.f;
    Canvas icon(size, size);
    const Distance disc = Circle(32 * u, 32 * u, 30 * u);
    icon.Fill(disc, RadialGradient(26 * u, 22 * u, 40 * u, kSkyGlow, kDeepNight), 1, 1.2f);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = (x + 0.5f) / u - 29, dy = (y + 0.5f) / u - 36;
            const float r = std::hypot(dx, dy), a = std::atan2(dy, dx);
            const float ring = std::exp(-std::pow((r - 12) / 4.5f, 2.f));
            const float arms = 0.65f + 0.35f * std::sin(3 * a + r * 0.4f);
            if (disc(x + 0.5f, y + 0.5f) < 0)
                icon.AddLight(x, y, Hex(0xc49cff), ring * arms);
        }
    }
    icon.Fill(Circle(29 * u, 36 * u, 8.5f * u), Hex(0x020108), 1, 1.3f);
    icon.Glow(45 * u, 19 * u, 9 * u, kStarGold, 0.4f);
    icon.Fill(Star(45 * u, 19 * u, 11 * u, 4.8f * u, 0.15f, 1.2f * u),
              RadialGradient(45 * u, 18 * u, 10 * u, kWarmWhite, kStarGold), 1, 1.1f);
    const float rim = 0.8f * u;
    icon.Fill([disc, rim](float x, float y) { return std::fabs(disc(x, y) + rim) - rim; },
              kPaleBlue, 0.55f, 1.1f);
    return icon;
}

namespace {

std::string HexColour(Rgb c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", int(std::lround(c.r * 255)),
                  int(std::lround(c.g * 255)), int(std::lround(c.b * 255)));
    return text;
}

std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", v);
    return text;
}

// Stops of a radial gradient in one colour whose opacity follows `opacity`
// (of the distance from the centre, in units) out to `radius`.
template <typename Opacity>
std::string FadingStops(Rgb colour, float radius, Opacity opacity) {
    std::string out;
    constexpr int kStops = 24;
    for (int i = 0; i <= kStops; ++i) {
        const float r = radius * float(i) / kStops;
        out += "<stop offset=\"" + Number(float(i) / kStops) + "\" stop-color=\"" +
               HexColour(colour) + "\" stop-opacity=\"" + Number(opacity(r)) + "\"/>";
    }
    return out;
}

}  // namespace

std::string WindowIconSvg() {
    using namespace palette;
    // The same layout as WindowIcon, on its 64-unit square. The ring's three
    // faint arms are averaged into an even ring, which reads the same.
    std::string star;
    for (int i = 0; i < 10; ++i) {
        const float r = (i % 2 == 0 ? 11.f : 4.8f) - 1.2f;
        const float a = 0.15f + float(i) * kPi / 5 - kPi / 2;
        star += i == 0 ? 'M' : 'L';
        star += Number(45 + std::cos(a) * r);
        star += ' ';
        star += Number(19 + std::sin(a) * r);
    }
    star += "Z";
    std::string svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg +=
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" "
        "viewBox=\"0 0 64 64\">\n<defs>\n";
    svg +=
        "<radialGradient id=\"sky\" gradientUnits=\"userSpaceOnUse\" cx=\"26\" cy=\"22\" "
        "r=\"40\"><stop offset=\"0\" stop-color=\"" +
        HexColour(kSkyGlow) + "\"/><stop offset=\"1\" stop-color=\"" + HexColour(kDeepNight) +
        "\"/></radialGradient>\n";
    svg +=
        "<radialGradient id=\"ring\" gradientUnits=\"userSpaceOnUse\" cx=\"29\" cy=\"36\" "
        "r=\"30\">" +
        FadingStops(Hex(0xc49cff), 30,
                    [](float r) { return 0.65f * std::exp(-std::pow((r - 12) / 4.5f, 2.f)); }) +
        "</radialGradient>\n";
    svg +=
        "<radialGradient id=\"glow\" gradientUnits=\"userSpaceOnUse\" cx=\"45\" cy=\"19\" "
        "r=\"24\">" +
        FadingStops(kStarGold, 24, [](float r) { return 0.4f * std::exp(-(r * r) / 81); }) +
        "</radialGradient>\n";
    svg +=
        "<radialGradient id=\"star\" gradientUnits=\"userSpaceOnUse\" cx=\"45\" cy=\"18\" "
        "r=\"10\"><stop offset=\"0\" stop-color=\"" +
        HexColour(kWarmWhite) + "\"/><stop offset=\"1\" stop-color=\"" + HexColour(kStarGold) +
        "\"/></radialGradient>\n";
    svg += "<clipPath id=\"disc\"><circle cx=\"32\" cy=\"32\" r=\"30\"/></clipPath>\n";
    svg += "</defs>\n";
    svg += "<circle cx=\"32\" cy=\"32\" r=\"30\" fill=\"url(#sky)\"/>\n";
    svg += "<circle cx=\"29\" cy=\"36\" r=\"30\" fill=\"url(#ring)\" clip-path=\"url(#disc)\"/>\n";
    svg += "<circle cx=\"29\" cy=\"36\" r=\"8.5\" fill=\"#020108\"/>\n";
    svg += "<circle cx=\"45\" cy=\"19\" r=\"24\" fill=\"url(#glow)\"/>\n";
    svg += "<path d=\"" + star +
           "\" fill=\"url(#star)\" stroke=\"url(#star)\" stroke-width=\"2.4\" "
           "stroke-linejoin=\"round\"/>\n";
    svg += "<circle cx=\"32\" cy=\"32\" r=\"29.2\" fill=\"none\" stroke=\"" + HexColour(kPaleBlue) +
           "\" stroke-opacity=\"0.55\" stroke-width=\"1.6\"/>\n";
    svg += "</svg>\n";
    return svg;
}

GreyMask DissolveMask(int width, int height) {
    // The dissolve takes the darkest pixels first and, in the time it runs,
    // only reaches about level 150: the pattern lives in 0..170. The screen
    // swirls away from its middle, like a sky drawn into a black hole, with
    // soft noise so the front never looks mechanical.
    GreyMask mask{"blend.bmp", width, height, std::vector<uint8_t>(size_t(width) * height)};
    const float cx = (width - 1) / 2.f, cy = (height - 1) / 2.f;
    const float reach = std::hypot(cx, cy);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float dx = x - cx, dy = y - cy;
            const float r = std::hypot(dx, dy) / reach, a = std::atan2(dy, dx);
            const float swirl = 0.5f + 0.5f * std::sin(3 * a + r * 11.f);
            const float cloud = FractalNoise(x / 70.f, y / 70.f, 4, 91);
            const float v = 118 * std::pow(r, 0.9f) + 42 * swirl * std::min(1.f, r * 3) +
                            26 * (cloud - 0.5f) + 4;
            mask.values[size_t(y) * width + x] = uint8_t(std::lround(std::clamp(v, 0.f, 255.f)));
        }
    }
    return mask;
}

GreyMask PlaqueWipe(int width, int height) {
    // The plaque wipes in from the left on a slant and out the same way;
    // every level is crossed, since the wipe runs its whole range.
    GreyMask mask{"achivement.bmp", width, height, std::vector<uint8_t>(size_t(width) * height)};
    const float slant = 0.45f, span = width + height * slant;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float u = (x + (height - 1 - y) * slant) / span;
            const float grain = (ValueNoise(x / 3.f, y / 3.f, 3) - 0.5f) * 10;
            const float v = 255 * (1 - u) + grain;
            mask.values[size_t(y) * width + x] = uint8_t(std::lround(std::clamp(v, 0.f, 255.f)));
        }
    }
    return mask;
}

Canvas MaskPicture(const GreyMask& mask) {
    Canvas picture(mask.width, mask.height);
    for (size_t i = 0; i < mask.values.size(); ++i) {
        const float v = mask.values[i] / 255.f;
        picture.pixels[i] = {v, v, v, 1};
    }
    return picture;
}

}  // namespace assets
