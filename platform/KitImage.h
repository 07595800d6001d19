// One image of the kit: a picture loaded from a file, an off-screen screen,
// or a blend mask. The pixels are kept with straight colours; the views that
// pixman composites from are made from them when needed.
#pragma once

#include <pixman.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Resample.h"

namespace kit {

struct PixmanRelease {
    void operator()(pixman_image_t* image) const {
        if (image != nullptr)
            pixman_image_unref(image);
    }
};
using PixmanImage = std::unique_ptr<pixman_image_t, PixmanRelease>;

// A picture as turned and scaled drawing reads it: a border of one fully
// transparent texel around it, premultiplied, the same texels in pairs, and
// where the texels that are not fully transparent lie (see Picture in
// Resample.h).
struct BorderedTexels {
    std::vector<uint32_t> texels;
    std::vector<uint64_t> pairs;
    PictureShape shape;
    bool stale = true;
};

class KitImage {
public:
    KitImage(int width, int height, uint32_t fill);

    // Call after changing `argb`: the compositing views follow on next use.
    void Touch() {
        dirty = true;
        blendedBorder.stale = true;
        opaqueBorder.stale = true;
    }
    // The view for drawing with the image's alpha: premultiplied, or the
    // plain pixels when every pixel is opaque.
    pixman_image_t* Blended();
    // The view for opaque copies: the same pixels with their alpha ignored.
    pixman_image_t* Opaque() { return opaqueView.get(); }
    // The bordered texels for drawing with the image's alpha (`blend`) or
    // with every texel opaque. Made on first use after a change.
    const BorderedTexels& Bordered(bool blend);
    // The mask values of DrawBlendGraph: those kept by LoadBlendGraph, or the
    // grey value of each pixel for any other image.
    const std::vector<uint8_t>& MaskValues();
    // A copy with the same pixels and mask, to be changed on its own.
    std::shared_ptr<KitImage> Clone() const;

    int width = 0;
    int height = 0;
    // 0xAARRGGBB, straight colours, row by row. Never resized: the views
    // point into it.
    std::vector<uint32_t> argb;
    std::vector<uint8_t> mask;

    bool dirty = true;
    bool opaque = true;
    std::vector<uint32_t> premultiplied;
    PixmanImage opaqueView;
    PixmanImage premultipliedView;
    BorderedTexels blendedBorder;
    BorderedTexels opaqueBorder;
};

// The grey value of a colour: exact for a grey pixel (r = g = b).
inline uint8_t GreyOf(uint32_t argb) {
    const uint32_t r = (argb >> 16) & 0xFF;
    const uint32_t g = (argb >> 8) & 0xFF;
    const uint32_t b = argb & 0xFF;
    return static_cast<uint8_t>((r * 77 + g * 151 + b * 28) >> 8);
}

// Decodes a PNG or BMP image file read through the data-file door; null when
// the file is missing or cannot be decoded.
std::unique_ptr<KitImage> LoadImageFile(const char* path);
// The same, but shared with earlier loads of the same file holding the same
// bytes (see DecodedCache.h). Nothing may change the image while it is
// shared: KitState::WritableImage copies it first.
std::shared_ptr<KitImage> LoadSharedImage(const char* path);

}  // namespace kit
