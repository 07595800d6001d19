// A small float canvas for drawing the game's art: premultiplied RGBA,
// shapes given as signed distances so that every edge is anti-aliased, and
// soft glows. Everything is deterministic: no threads, no library noise.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace assets {

struct Rgb {
    float r = 0, g = 0, b = 0;
};

// 0..255 components, as art is usually picked.
constexpr Rgb Hex(unsigned rgb) {
    return {float((rgb >> 16) & 255) / 255.f, float((rgb >> 8) & 255) / 255.f,
            float(rgb & 255) / 255.f};
}
Rgb Mix(Rgb a, Rgb b, float t);

struct Pixel {
    float r = 0, g = 0, b = 0, a = 0;  // premultiplied
};

// Signed distance to a shape in pixels: negative inside.
using Distance = std::function<float(float x, float y)>;
// A colour that may vary over the canvas (gradients).
using Paint = std::function<Rgb(float x, float y)>;

class Canvas {
public:
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;

    Canvas() = default;
    Canvas(int w, int h);

    Pixel& At(int x, int y) { return pixels[size_t(y) * width + x]; }
    const Pixel& At(int x, int y) const { return pixels[size_t(y) * width + x]; }

    // Source-over of one straight colour with the given opacity.
    void Blend(int x, int y, Rgb color, float alpha);
    // Adds light: the colour brightens what is below and, on a transparent
    // canvas, becomes a glow of its own.
    void AddLight(int x, int y, Rgb color, float amount);

    // Fills a shape; `soft` widens the anti-aliased edge (1 = one pixel).
    void Fill(const Distance& shape, Rgb color, float alpha = 1, float soft = 1);
    void Fill(const Distance& shape, const Paint& paint, float alpha = 1, float soft = 1);
    // A glow around (cx, cy): light falling off as exp(-(d/radius)^2).
    void Glow(float cx, float cy, float radius, Rgb color, float amount);
    // A glow that follows a shape: light falling off with distance outside it.
    void GlowAround(const Distance& shape, float radius, Rgb color, float amount);
    // Draws another canvas over this one with its top-left at (x, y).
    void Draw(const Canvas& other, int x, int y, float alpha = 1);
    // Multiplies every pixel's opacity.
    void Fade(float alpha);
    // Fades everything to nothing between radius `inner` and `outer` around
    // (cx, cy): a sprite drawn enlarged must not show its square edge.
    void FadeOutside(float cx, float cy, float inner, float outer);

    // Straight 8-bit RGBA rows, as the PNG writer wants them.
    std::vector<uint8_t> ToRgba8() const;
};

// Shapes.
Distance Circle(float cx, float cy, float r);
Distance Ring(float cx, float cy, float r, float halfWidth);
Distance Ellipse(float cx, float cy, float rx, float ry, float angle = 0);
Distance RoundRect(float x0, float y0, float x1, float y1, float radius);
Distance Segment(float x0, float y0, float x1, float y1, float halfWidth);
Distance Polygon(std::vector<float> xy);
// A five-pointed star with the given outer and inner radii, one point up
// when angle is 0, corners rounded by `round` pixels.
Distance Star(float cx, float cy, float outer, float inner, float angle, float round = 0);
Distance Union(const Distance& a, const Distance& b);
Distance Subtract(const Distance& a, const Distance& b);
Distance Intersect(const Distance& a, const Distance& b);

// Paints.
Paint Solid(Rgb c);
Paint VerticalGradient(float y0, Rgb top, float y1, Rgb bottom);
Paint RadialGradient(float cx, float cy, float r, Rgb inner, Rgb outer);

// Separable Gaussian blur of a single channel, in place.
void BlurChannel(std::vector<float>& values, int w, int h, float sigma);

}  // namespace assets
