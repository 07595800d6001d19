/*
 * Paints soft-edged shapes and light on a grid of float pixels and turns the result into 8-bit
 * RGBA. A shape is a function from a point to a signed distance, negative inside, and a paint is a
 * function from a point to a colour; small builders return both, and shapes can be combined before
 * use. Filling samples them at pixel centres, turns distance into coverage and blends over what is
 * there, so the order of calls decides what lies on top. Stored colours are premultiplied by alpha
 * until export divides it out, and code that writes pixels must keep to that form.
 */
#include "tools/assets/Canvas.h"

#include <algorithm>
#include <cmath>

namespace assets {

// t is not clamped: values outside 0..1 run past a or b, so the gradients below clamp before they
// call this.
Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Widening w to size_t before the multiplication keeps a large canvas from overflowing int.
Canvas::Canvas(int w, int h) : width(w), height(h), pixels(size_t(w) * h) {}

// Takes a plain colour and premultiplies it while laying it over the pixel. White at alpha 0.5 on
// an empty pixel stores 0.5 in all four channels; a second pass gives 0.75. Points off the canvas
// are ignored, so shapes may overhang its edges.
void Canvas::Blend(int x, int y, Rgb c, float alpha) {
    if (x < 0 || y < 0 || x >= width || y >= height || alpha <= 0)
        return;
    alpha = std::min(alpha, 1.f);
    Pixel& p = At(x, y);
    const float keep = 1 - alpha;
    p.r = c.r * alpha + p.r * keep;
    p.g = c.g * alpha + p.g * keep;
    p.b = c.b * alpha + p.b * keep;
    p.a = alpha + p.a * keep;
}

void Canvas::AddLight(int x, int y, Rgb c, float amount) {
    if (x < 0 || y < 0 || x >= width || y >= height || amount <= 0)
        return;
    Pixel& p = At(x, y);
    // Light on a transparent pixel becomes a glow whose opacity follows its
    // brightness, so that it still reads as light over any background.
    const float add = std::min(amount, 1.f);
    p.r = std::min(p.r + c.r * add, 1.f);
    p.g = std::min(p.g + c.g * add, 1.f);
    p.b = std::min(p.b + c.b * add, 1.f);
    // Must follow the three colour sums: alpha may not fall below the brightest channel, or the
    // division on export would pass 1 and clip, shifting the hue. Orange (1, 0.5, 0) at 0.4 on an
    // empty pixel stores (0.4, 0.2, 0) with alpha 0.4, and so exports as the same orange at 40%
    // opacity.
    p.a = std::min(std::max({p.a, p.r, p.g, p.b}), 1.f);
}

// The edge ramp is soft pixels wide and centred on the outline. With soft 1.2, coverage is 1 at d
// = -0.6, one half at 0 and none from 0.6 outwards. soft must be above zero.
static float Coverage(float d, float soft) {
    return std::clamp(0.5f - d / soft, 0.f, 1.f);
}

void Canvas::Fill(const Distance& shape, Rgb color, float alpha, float soft) {
    Fill(shape, Solid(color), alpha, soft);
}

void Canvas::Fill(const Distance& shape, const Paint& paint, float alpha, float soft) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float cover = Coverage(shape(px, py), soft);
            if (cover > 0)
                Blend(x, y, paint(px, py), cover * alpha);
        }
    }
}

void Canvas::Glow(float cx, float cy, float radius, Rgb color, float amount) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float dx = (x + 0.5f - cx) / radius, dy = (y + 0.5f - cy) / radius;
            const float k = std::exp(-(dx * dx + dy * dy));
            // The falloff drops under this limit about 2.5 radii from the centre, which bounds how
            // far a glow reaches whatever its amount.
            if (k > 0.002f)
                AddLight(x, y, color, k * amount);
        }
    }
}

void Canvas::GlowAround(const Distance& shape, float radius, Rgb color, float amount) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Clamping at zero gives the whole inside of the shape the full amount; only the
            // outside falls off.
            const float d = std::max(shape(x + 0.5f, y + 0.5f), 0.f) / radius;
            const float k = std::exp(-d * d);
            if (k > 0.002f)
                AddLight(x, y, color, k * amount);
        }
    }
}

void Canvas::Draw(const Canvas& other, int ox, int oy, float alpha) {
    for (int y = 0; y < other.height; ++y) {
        for (int x = 0; x < other.width; ++x) {
            const int tx = x + ox, ty = y + oy;
            if (tx < 0 || ty < 0 || tx >= width || ty >= height)
                continue;
            const Pixel& s = other.At(x, y);
            Pixel& d = At(tx, ty);
            const float sa = s.a * alpha, keep = 1 - sa;
            // The source is already premultiplied, so its colour is scaled by alpha alone; using
            // sa here would apply its own opacity twice.
            d.r = s.r * alpha + d.r * keep;
            d.g = s.g * alpha + d.g * keep;
            d.b = s.b * alpha + d.b * keep;
            d.a = sa + d.a * keep;
        }
    }
}

// Scaling colour and alpha together changes the opacity but leaves the exported hue as it was.
void Canvas::Fade(float alpha) {
    for (Pixel& p : pixels) {
        p.r *= alpha;
        p.g *= alpha;
        p.b *= alpha;
        p.a *= alpha;
    }
}

void Canvas::FadeOutside(float cx, float cy, float inner, float outer) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Needs outer greater than inner. With 24 and 31.5, a pixel 27.75 from the centre gets
            // t = 0.5 and keeps half its strength; from 31.5 outwards nothing is left.
            const float t = std::clamp((outer - d) / (outer - inner), 0.f, 1.f);
            const float k = t * t * (3 - 2 * t);
            Pixel& p = At(x, y);
            p.r *= k;
            p.g *= k;
            p.b *= k;
            p.a *= k;
        }
    }
}

std::vector<uint8_t> Canvas::ToRgba8() const {
    std::vector<uint8_t> out(pixels.size() * 4);
    auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    for (size_t i = 0; i < pixels.size(); ++i) {
        const Pixel& p = pixels[i];
        const uint8_t a = byte(p.a);
        // Testing the rounded byte also catches alphas below about 0.002 and keeps the division
        // further down away from zero.
        if (a == 0) {
            // Transparent pixels keep a black colour: bilinear filtering
            // then darkens edges a little instead of fringing them with
            // random colour.
            out[i * 4 + 0] = out[i * 4 + 1] = out[i * 4 + 2] = out[i * 4 + 3] = 0;
            continue;
        }
        const float inv = 1.f / p.a;
        out[i * 4 + 0] = byte(p.r * inv);
        out[i * 4 + 1] = byte(p.g * inv);
        out[i * 4 + 2] = byte(p.b * inv);
        out[i * 4 + 3] = a;
    }
    return out;
}

Distance Circle(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

Distance Ring(float cx, float cy, float r, float halfWidth) {
    return [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - halfWidth; };
}

Distance Ellipse(float cx, float cy, float rx, float ry, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return [=](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        const float u = (dx * c + dy * s) / rx, v = (-dx * s + dy * c) / ry;
        // Scaled distance: exact enough for the small, soft shapes drawn here.
        const float k = std::hypot(u, v);
        // Exact along the short axis but too small along the long one: with radii 12 and 6, a
        // point 2 beyond the long end yields 1. Soft edges therefore spread wider at the long
        // ends.
        return (k - 1) * std::min(rx, ry);
    };
}

Distance RoundRect(float x0, float y0, float x1, float y1, float radius) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // Half extents of the core rectangle left after taking the corner radius off each side; the
    // radius should not exceed half the shorter side.
    const float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
    return [=](float x, float y) {
        const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
        const float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
        return outside + std::min(std::max(qx, qy), 0.f) - radius;
    };
}

Distance Segment(float x0, float y0, float x1, float y1, float halfWidth) {
    return [=](float x, float y) {
        const float vx = x1 - x0, vy = y1 - y0, wx = x - x0, wy = y - y0;
        const float len2 = vx * vx + vy * vy;
        // Clamping t to the ends gives the line round caps, and a segment of no length becomes a
        // disc.
        const float t = len2 > 0 ? std::clamp((wx * vx + wy * vy) / len2, 0.f, 1.f) : 0.f;
        return std::hypot(wx - vx * t, wy - vy * t) - halfWidth;
    };
}

Distance Polygon(std::vector<float> xy) {
    return [pts = std::move(xy)](float x, float y) {
        const size_t n = pts.size() / 2;
        float best = 1e30f;
        bool inside = false;
        // j trails i by one and starts at the last point, so the outline closes itself without
        // repeating the first point.
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const float xi = pts[2 * i], yi = pts[2 * i + 1];
            const float xj = pts[2 * j], yj = pts[2 * j + 1];
            const float vx = xj - xi, vy = yj - yi, wx = x - xi, wy = y - yi;
            const float len2 = vx * vx + vy * vy;
            const float t = len2 > 0 ? std::clamp((wx * vx + wy * vy) / len2, 0.f, 1.f) : 0.f;
            best = std::min(best, std::hypot(wx - vx * t, wy - vy * t));
            // Even-odd test: each edge crossed by a ray towards larger x flips the state.
            // Comparing with > on both ends counts a shared corner once and skips level edges, so
            // the division never meets yj equal to yi.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                inside = !inside;
        }
        return inside ? -best : best;
    };
}

Distance Star(float cx, float cy, float outer, float inner, float angle, float round) {
    std::vector<float> pts;
    for (int i = 0; i < 10; ++i) {
        // The points are pulled in by round and the outline is then pushed out by it, so rounded
        // tips still reach outer: 25 with round 3 puts the corner at 22. The notches fill in
        // slightly.
        const float r = (i % 2 == 0 ? outer : inner) - round;
        const float a = angle + float(i) * 3.14159265f / 5 - 3.14159265f / 2;
        pts.push_back(cx + std::cos(a) * r);
        pts.push_back(cy + std::sin(a) * r);
    }
    Distance poly = Polygon(std::move(pts));
    return [poly, round](float x, float y) { return poly(x, y) - round; };
}

// The operands are captured by value, so a shape may be reassigned to a union that includes
// itself.
Distance Union(const Distance& a, const Distance& b) {
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Distance Subtract(const Distance& a, const Distance& b) {
    // Negating b swaps its inside and outside, leaving the part of a that b does not cover.
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

Distance Intersect(const Distance& a, const Distance& b) {
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

Paint Solid(Rgb c) {
    return [=](float, float) { return c; };
}

Paint VerticalGradient(float y0, Rgb top, float y1, Rgb bottom) {
    return [=](float, float y) {
        return Mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.f, 1.f));
    };
}

Paint RadialGradient(float cx, float cy, float r, Rgb inner, Rgb outer) {
    return [=](float x, float y) {
        return Mix(inner, outer, std::clamp(std::hypot(x - cx, y - cy) / r, 0.f, 1.f));
    };
}

void BlurChannel(std::vector<float>& values, int w, int h, float sigma) {
    // Three sigmas hold nearly all of the bell curve; sigma 2 gives radius 6 and 13 weights. sigma
    // must be above zero.
    const int radius = std::max(1, int(std::ceil(sigma * 3)));
    std::vector<float> kernel(size_t(radius) * 2 + 1);
    float total = 0;
    for (int i = -radius; i <= radius; ++i) {
        const int k = i + radius;
        total += kernel[size_t(k)] = std::exp(-0.5f * float(i * i) / (sigma * sigma));
    }
    for (float& k : kernel)
        k /= total;
    // The blur runs along rows into tmp, then along columns back into values. A separate buffer is
    // needed because writing in place would feed blurred samples to later neighbours.
    std::vector<float> tmp(values.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float sum = 0;
            for (int j = 0; j <= 2 * radius; ++j) {
                const int sx = x + j - radius;
                // Samples beyond the border count as zero and the weights are not rescaled, so
                // values fade near the edges.
                if (sx >= 0 && sx < w)
                    sum += values[size_t(y) * w + sx] * kernel[size_t(j)];
            }
            tmp[size_t(y) * w + x] = sum;
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float sum = 0;
            for (int j = 0; j <= 2 * radius; ++j) {
                const int sy = y + j - radius;
                if (sy >= 0 && sy < h)
                    sum += tmp[size_t(sy) * w + x] * kernel[size_t(j)];
            }
            values[size_t(y) * w + x] = sum;
        }
    }
}

}  // namespace assets
