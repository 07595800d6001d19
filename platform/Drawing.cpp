// Images and drawing into the software frame.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Blur.h"
#include "platform/DecodedCache.h"
#include "platform/Headless.h"
#include "platform/Kit.h"
#include "platform/KitImage.h"
#include "platform/KitState.h"
#include "platform/KitTrace.h"
#include "platform/MaskRule.h"
#include "platform/Resample.h"

namespace {

kit::KitState& State() {
    return kit::KitState::Instance();
}

// A rectangle of the frame, half-open, after clipping.
struct Span {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

// Coordinates are widened first so that far-off positions cannot overflow.
Span ClipToFrame(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    const kit::KitState& s = State();
    Span span;
    span.x0 = static_cast<int>(std::clamp<int64_t>(x0, 0, s.frameWidth));
    span.y0 = static_cast<int>(std::clamp<int64_t>(y0, 0, s.frameHeight));
    span.x1 = static_cast<int>(std::clamp<int64_t>(x1, 0, s.frameWidth));
    span.y1 = static_cast<int>(std::clamp<int64_t>(y1, 0, s.frameHeight));
    return span;
}

kit::KitImage* DrawableImage(int handle) {
    if (!State().initialised)
        return nullptr;
    return State().Image(handle);
}

// Composites `source` into the frame over `span` through the affine map from
// frame to image coordinates (x' = a x + b y + c, y' = d x + e y + f), with
// the draw mode's filter. False when the map cannot be held in pixman's fixed
// point (an image scaled down to nothing).
bool CompositeMapped(pixman_image_t* source, bool blend, const Span& span, double a, double b,
                     double c, double d, double e, double f, pixman_repeat_t repeat) {
    // The map is moved to the span's corner, so that pixman's fixed point
    // only ever sees coordinates of the span's size.
    c += a * span.x0 + b * span.y0;
    f += d * span.x0 + e * span.y0;
    constexpr double kLimit = 30000.0;
    for (double v : {a, b, c, d, e, f}) {
        if (!std::isfinite(v) || std::fabs(v) > kLimit)
            return false;
    }
    pixman_transform_t transform;
    transform.matrix[0][0] = pixman_double_to_fixed(a);
    transform.matrix[0][1] = pixman_double_to_fixed(b);
    transform.matrix[0][2] = pixman_double_to_fixed(c);
    transform.matrix[1][0] = pixman_double_to_fixed(d);
    transform.matrix[1][1] = pixman_double_to_fixed(e);
    transform.matrix[1][2] = pixman_double_to_fixed(f);
    transform.matrix[2][0] = 0;
    transform.matrix[2][1] = 0;
    transform.matrix[2][2] = pixman_fixed_1;
    const bool bilinear = State().drawMode == DX_DRAWMODE_BILINEAR;
    pixman_image_set_transform(source, &transform);
    pixman_image_set_filter(source, bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST,
                            nullptr, 0);
    pixman_image_set_repeat(source, repeat);
    pixman_image_composite32(blend ? PIXMAN_OP_OVER : PIXMAN_OP_SRC, source, nullptr,
                             State().frameView.get(), 0, 0, 0, 0, span.x0, span.y0,
                             span.x1 - span.x0, span.y1 - span.y0);
    // The views are shared by every draw of the image: leave them plain.
    pixman_image_set_transform(source, nullptr);
    pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_set_repeat(source, PIXMAN_REPEAT_NONE);
    return true;
}

void BlitImage(kit::KitImage& image, int x, int y, bool blend) {
    const Span span = ClipToFrame(x, y, int64_t(x) + image.width, int64_t(y) + image.height);
    if (span.Empty())
        return;
    pixman_image_t* source = blend ? image.Blended() : image.Opaque();
    pixman_image_composite32(blend ? PIXMAN_OP_OVER : PIXMAN_OP_SRC, source, nullptr,
                             State().frameView.get(), span.x0 - x, span.y0 - y, 0, 0, span.x0,
                             span.y0, span.x1 - span.x0, span.y1 - span.y0);
}

// src over dst with opacity alpha/255, per channel, rounded.
inline uint32_t Mix(uint32_t src, uint32_t dst, uint32_t alpha) {
    if (alpha == 255)
        return src & 0xFFFFFF;
    if (alpha == 0)
        return dst;
    const uint32_t inverse = 255 - alpha;
    auto channel = [&](int shift) {
        const uint32_t s = (src >> shift) & 0xFF;
        const uint32_t d = (dst >> shift) & 0xFF;
        return ((s * alpha + d * inverse + 127) / 255) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

}  // namespace

unsigned GetColor(int red, int green, int blue) {
    auto c = [](int v) { return static_cast<unsigned>(std::clamp(v, 0, 255)); };
    return (c(red) << 16) | (c(green) << 8) | c(blue);
}

int LoadGraph(const char* fileName, int) {
    int handle = -1;
    if (State().initialised && fileName != nullptr) {
        handle = State().AddImage(kit::LoadSharedImage(fileName));
    }
    kit::TraceCall("LoadGraph", {double(handle)}, fileName != nullptr ? fileName : "");
    return handle;
}

int LoadBlendGraph(const char* fileName) {
    int handle = -1;
    if (State().initialised && fileName != nullptr) {
        std::shared_ptr<kit::KitImage> image = kit::LoadSharedImage(fileName);
        if (image)
            image->MaskValues();  // the grey value of each pixel is the mask
        handle = State().AddImage(std::move(image));
    }
    kit::TraceCall("LoadBlendGraph", {double(handle)}, fileName != nullptr ? fileName : "");
    return handle;
}

int GetGraphSize(int handle, int* width, int* height) {
    kit::KitImage* image = DrawableImage(handle);
    // A failed load has no size: 0 by 0, which no point can fall inside.
    if (width != nullptr)
        *width = image != nullptr ? image->width : 0;
    if (height != nullptr)
        *height = image != nullptr ? image->height : 0;
    return image != nullptr ? 0 : -1;
}

int MakeScreen(int width, int height, int useAlphaChannel) {
    int handle = -1;
    if (State().initialised && width > 0 && height > 0 && width <= 8192 && height <= 8192) {
        // Without an alpha channel a screen is opaque black; with one it
        // starts fully transparent.
        const uint32_t fill = useAlphaChannel ? 0x00000000u : 0xFF000000u;
        handle = State().AddImage(std::make_unique<kit::KitImage>(width, height, fill));
    }
    kit::TraceCall("MakeScreen",
                   {double(width), double(height), double(useAlphaChannel), double(handle)});
    return handle;
}

int GetDrawScreenGraph(int x1, int y1, int x2, int y2, int handle, int useClientFlag) {
    kit::TraceCall("GetDrawScreenGraph", {double(x1), double(y1), double(x2), double(y2),
                                          double(handle), double(useClientFlag)});
    kit::KitImage* image =
        DrawableImage(handle) != nullptr ? State().WritableImage(handle) : nullptr;
    if (image == nullptr)
        return -1;
    const Span span = ClipToFrame(x1, y1, std::min<int64_t>(x2, int64_t(x1) + image->width),
                                  std::min<int64_t>(y2, int64_t(y1) + image->height));
    if (span.Empty())
        return 0;
    const kit::KitState& s = State();
    // The rectangle lands at the image's top-left corner; the frame has no
    // alpha, so the copied pixels are opaque.
    for (int y = span.y0; y < span.y1; ++y) {
        const uint32_t* from = s.frame.data() + static_cast<size_t>(y) * s.frameWidth;
        uint32_t* to = image->argb.data() + static_cast<size_t>(y - y1) * image->width;
        for (int x = span.x0; x < span.x1; ++x)
            to[x - x1] = from[x] | 0xFF000000u;
    }
    image->mask.clear();
    image->Touch();
    return 0;
}

int GraphFilter(int handle, int filterType, int param1, int param2) {
    kit::TraceCall("GraphFilter",
                   {double(handle), double(filterType), double(param1), double(param2)});
    // Only the game's one filter exists: the Gaussian of strength (8, 50).
    if (DrawableImage(handle) == nullptr || filterType != DX_GRAPH_FILTER_GAUSS)
        return -1;
    kit::KitImage* image = State().WritableImage(handle);
    kit::GaussianBlur(image->argb.data(), image->width, image->height);
    image->mask.clear();
    image->Touch();
    return 0;
}

int DeleteGraph(int handle) {
    kit::TraceCall("DeleteGraph", {double(handle)});
    if (State().images.erase(handle) == 0)
        return -1;
    kit::DecodedCache::Instance().Trim();
    return 0;
}

int DrawGraph(int x, int y, int handle, int transFlag) {
    kit::TraceCall("DrawGraph", {double(x), double(y), double(handle), double(transFlag)});
    kit::KitImage* image = DrawableImage(handle);
    if (image == nullptr)
        return -1;
    BlitImage(*image, x, y, transFlag != FALSE);
    return 0;
}

int DrawExtendGraph(int x1, int y1, int x2, int y2, int handle, int transFlag) {
    kit::TraceCall("DrawExtendGraph", {double(x1), double(y1), double(x2), double(y2),
                                       double(handle), double(transFlag)});
    kit::KitImage* image = DrawableImage(handle);
    if (image == nullptr)
        return -1;
    if (x1 == x2 || y1 == y2)
        return 0;
    if (int64_t(x2) - x1 == image->width && int64_t(y2) - y1 == image->height) {
        BlitImage(*image, x1, y1, transFlag != FALSE);
        return 0;
    }
    const Span span =
        ClipToFrame(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    if (span.Empty())
        return 0;
    // Reversed corners mirror the picture. The edge pixels are repeated
    // beyond the picture, so a stretched picture keeps crisp, full edges.
    const double a = static_cast<double>(image->width) / (double(x2) - x1);
    const double e = static_cast<double>(image->height) / (double(y2) - y1);
    pixman_image_t* source = transFlag ? image->Blended() : image->Opaque();
    CompositeMapped(source, transFlag != FALSE, span, a, 0, -a * x1, 0, e, -e * y1,
                    PIXMAN_REPEAT_PAD);
    return 0;
}

int DrawRotaGraph(int x, int y, double scale, double angle, int handle, int transFlag,
                  int turnFlag) {
    kit::TraceCall("DrawRotaGraph", {double(x), double(y), scale, angle, double(handle),
                                     double(transFlag), double(turnFlag)});
    kit::KitImage* image = DrawableImage(handle);
    if (image == nullptr)
        return -1;
    if (!std::isfinite(scale) || !std::isfinite(angle) || scale <= 0.0)
        return 0;
    const int w = image->width;
    const int h = image->height;
    if (scale == 1.0 && angle == 0.0 && !turnFlag) {
        BlitImage(*image, x - w / 2, y - h / 2, transFlag != FALSE);
        return 0;
    }
    // The picture's centre sits on (x, y); for an odd size it sits half a
    // pixel right or down, as the unscaled picture would be placed.
    const double cx = x + (w % 2) * 0.5;
    const double cy = y + (h % 2) * 0.5;
    const double cosA = std::cos(angle);
    const double sinA = std::sin(angle);
    // Bounding box of the turned picture, grown by the bilinear filter's
    // fringe (half a texel on every side, however large the texels are
    // drawn) and a pixel for rounding.
    const double halfW = (w + 1) * scale * 0.5;
    const double halfH = (h + 1) * scale * 0.5;
    const double extentX = std::fabs(cosA) * halfW + std::fabs(sinA) * halfH + 1.0;
    const double extentY = std::fabs(sinA) * halfW + std::fabs(cosA) * halfH + 1.0;
    if (extentX > 1e6 || extentY > 1e6)
        return 0;
    const Span span = ClipToFrame(static_cast<int64_t>(std::floor(cx - extentX)),
                                  static_cast<int64_t>(std::floor(cy - extentY)),
                                  static_cast<int64_t>(std::ceil(cx + extentX)),
                                  static_cast<int64_t>(std::ceil(cy + extentY)));
    if (span.Empty())
        return 0;
    // From the frame back into the picture: undo the turn (clockwise on
    // screen for a positive angle, y pointing down), the scale and, when
    // asked, the mirror.
    const double mirror = turnFlag ? -1.0 : 1.0;
    const double a = mirror * cosA / scale;
    const double b = mirror * sinA / scale;
    const double d = -sinA / scale;
    const double e = cosA / scale;
    const double c = w * 0.5 - a * cx - b * cy;
    const double f = h * 0.5 - d * cx - e * cy;
    for (double v : {a, b, c, d, e, f}) {
        // A picture scaled down to nothing.
        if (!std::isfinite(v) || std::fabs(v) > 30000.0)
            return 0;
    }
    // Scaled or turned, the picture is sampled by the kit's own loop, which
    // skips what is fully transparent.
    const kit::BorderedTexels& bordered = image->Bordered(transFlag != FALSE);
    kit::Picture picture;
    picture.texels = bordered.texels.data();
    picture.pairs = bordered.pairs.data();
    picture.width = w;
    picture.height = h;
    picture.shape = bordered.shape;
    kit::AffineMap map;
    map.a = a;
    map.b = b;
    map.c = c;
    map.d = d;
    map.e = e;
    map.f = f;
    kit::KitState& s = State();
    kit::DrawMapped(picture, map, s.drawMode == DX_DRAWMODE_BILINEAR, s.frame.data(), s.frameWidth,
                    span.x0, span.y0, span.x1, span.y1);
    return 0;
}

int DrawBlendGraph(int x, int y, int handle, int transFlag, int blendHandle, int borderParam,
                   int borderRange) {
    kit::TraceCall("DrawBlendGraph",
                   {double(x), double(y), double(handle), double(transFlag), double(blendHandle),
                    double(borderParam), double(borderRange)});
    kit::KitImage* image = DrawableImage(handle);
    if (image == nullptr)
        return -1;
    kit::KitImage* maskImage = DrawableImage(blendHandle);
    // Without a mask the picture is drawn as it is.
    if (maskImage == nullptr) {
        BlitImage(*image, x, y, transFlag != FALSE);
        return 0;
    }
    const Span span = ClipToFrame(x, y, int64_t(x) + image->width, int64_t(y) + image->height);
    if (span.Empty())
        return 0;
    const int border = std::clamp(borderParam, 0, 255);
    const int range = std::clamp(borderRange, 0, 255);
    uint8_t opacity[256];
    for (int v = 0; v < 256; ++v)
        opacity[v] = static_cast<uint8_t>(kit::MaskOpacity(v, border, range));
    const std::vector<uint8_t>& mask = maskImage->MaskValues();
    kit::KitState& s = State();
    for (int fy = span.y0; fy < span.y1; ++fy) {
        const int iy = fy - y;
        const uint32_t* src = image->argb.data() + static_cast<size_t>(iy) * image->width;
        uint32_t* dst = s.frame.data() + static_cast<size_t>(fy) * s.frameWidth;
        // The mask lies on the picture's top-left corner; beyond it the
        // picture is opaque.
        const uint8_t* maskRow = iy < maskImage->height
                                     ? mask.data() + static_cast<size_t>(iy) * maskImage->width
                                     : nullptr;
        for (int fx = span.x0; fx < span.x1; ++fx) {
            const int ix = fx - x;
            const uint32_t pixel = src[ix];
            uint32_t alpha =
                maskRow != nullptr && ix < maskImage->width ? opacity[maskRow[ix]] : 255;
            if (transFlag)
                alpha = (alpha * (pixel >> 24) + 127) / 255;
            dst[fx] = Mix(pixel, dst[fx], alpha);
        }
    }
    return 0;
}

int DrawPixel(int x, int y, unsigned color) {
    kit::TraceCall("DrawPixel", {double(x), double(y), double(color)});
    kit::KitState& s = State();
    if (!s.initialised)
        return -1;
    if (x < 0 || y < 0 || x >= s.frameWidth || y >= s.frameHeight)
        return 0;
    s.frame[static_cast<size_t>(y) * s.frameWidth + x] = color & 0xFFFFFF;
    return 0;
}

int DrawLine(int x1, int y1, int x2, int y2, unsigned color, int thickness) {
    kit::TraceCall("DrawLine", {double(x1), double(y1), double(x2), double(y2), double(color),
                                double(thickness)});
    kit::KitState& s = State();
    if (!s.initialised)
        return -1;
    // Clip the segment to the frame (grown by a pixel) first, so that far-off
    // end points cost nothing, then step along it.
    double ax = x1, ay = y1, bx = x2, by = y2;
    double t0 = 0.0, t1 = 1.0;
    const double dx = bx - ax;
    const double dy = by - ay;
    const double edges[4][2] = {
        {-dx, ax + 1.0}, {dx, s.frameWidth - ax}, {-dy, ay + 1.0}, {dy, s.frameHeight - ay}};
    for (const auto& edge : edges) {
        const double p = edge[0];
        const double q = edge[1];
        if (p == 0.0) {
            if (q < 0.0)
                return 0;
            continue;
        }
        const double t = q / p;
        if (p < 0.0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1)
            return 0;
    }
    int px = static_cast<int>(std::lround(ax + t0 * dx));
    int py = static_cast<int>(std::lround(ay + t0 * dy));
    const int ex = static_cast<int>(std::lround(ax + t1 * dx));
    const int ey = static_cast<int>(std::lround(ay + t1 * dy));
    const int stepX = px < ex ? 1 : -1;
    const int stepY = py < ey ? 1 : -1;
    const int runX = std::abs(ex - px);
    const int runY = -std::abs(ey - py);
    int error = runX + runY;
    const uint32_t rgb = color & 0xFFFFFF;
    for (;;) {
        if (px >= 0 && py >= 0 && px < s.frameWidth && py < s.frameHeight) {
            s.frame[static_cast<size_t>(py) * s.frameWidth + px] = rgb;
        }
        if (px == ex && py == ey)
            break;
        const int twice = 2 * error;
        if (twice >= runY) {
            error += runY;
            px += stepX;
        }
        if (twice <= runX) {
            error += runX;
            py += stepY;
        }
    }
    return 0;
}

namespace kit {

const uint32_t* FramePixels() {
    KitState& s = State();
    // The frame's unused top byte may hold anything after compositing; the
    // copy handed out is clean 0x00RRGGBB.
    s.frameCopy.resize(s.frame.size());
    for (size_t i = 0; i < s.frame.size(); ++i)
        s.frameCopy[i] = s.frame[i] & 0xFFFFFF;
    return s.frameCopy.data();
}

int FrameWidth() {
    return State().frameWidth;
}

int FrameHeight() {
    return State().frameHeight;
}

uint32_t FramePixel(int x, int y) {
    const KitState& s = State();
    if (s.frame.empty() || x < 0 || y < 0 || x >= s.frameWidth || y >= s.frameHeight)
        return 0;
    return s.frame[static_cast<size_t>(y) * s.frameWidth + x] & 0xFFFFFF;
}

bool SaveFramePng(const std::string& path) {
    KitState& s = State();
    if (s.frame.empty())
        return false;
    FramePixels();
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(s.frameCopy.data(), s.frameWidth, s.frameHeight, 24 + 8,
                                           s.frameWidth * 4, SDL_PIXELFORMAT_RGB888);
    if (surface == nullptr)
        return false;
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

std::vector<uint32_t> ImagePixels(int handle, int* width, int* height) {
    KitImage* image = State().Image(handle);
    if (width != nullptr)
        *width = image != nullptr ? image->width : 0;
    if (height != nullptr)
        *height = image != nullptr ? image->height : 0;
    return image != nullptr ? image->argb : std::vector<uint32_t>();
}

int MakeImageFromPixels(const std::vector<uint32_t>& argb, int width, int height) {
    if (!State().initialised || width <= 0 || height <= 0 ||
        argb.size() != static_cast<size_t>(width) * height) {
        return -1;
    }
    auto image = std::make_unique<KitImage>(width, height, 0);
    std::copy(argb.begin(), argb.end(), image->argb.begin());
    return State().AddImage(std::move(image));
}

int MakeMaskFromValues(const std::vector<uint8_t>& values, int width, int height) {
    if (!State().initialised || width <= 0 || height <= 0 ||
        values.size() != static_cast<size_t>(width) * height) {
        return -1;
    }
    auto image = std::make_unique<KitImage>(width, height, 0);
    for (size_t i = 0; i < values.size(); ++i) {
        image->argb[i] = 0xFF000000u | (uint32_t(values[i]) * 0x010101u);
    }
    image->mask = values;
    return State().AddImage(std::move(image));
}

int LiveImageCount() {
    return static_cast<int>(State().images.size());
}

}  // namespace kit
