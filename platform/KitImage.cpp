/*
 * Decodes image files into pixel arrays and derives from them, on demand, the forms that drawing
 * reads: a pixman view, bordered texels and mask values. `argb` is the source; Blended and
 * Bordered rebuild their copies only while a flag says they are out of date, and Touch raises
 * those flags. Loading runs from file bytes through SDL_image to a KitImage, and the shared route
 * asks DecodedCache before it decodes.
 */
#include "platform/KitImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "archive/ArchiveLayer.h"
#include "platform/DataFile.h"
#include "platform/DecodedCache.h"

namespace kit {

KitImage::KitImage(int w, int h, uint32_t fill)
    : width(w), height(h), argb(static_cast<size_t>(w) * h, fill) {
    // pixman keeps the pointer rather than a copy, so later pixel changes show in this view
    // without a rebuild.
    opaqueView.reset(
        pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, argb.data(), width * 4));
}

pixman_image_t* KitImage::Blended() {
    if (dirty) {
        dirty = false;
        opaque = true;
        // One pixel that is not fully opaque settles it; a picture without any skips the
        // premultiplied copy altogether.
        for (uint32_t p : argb) {
            if ((p >> 24) != 0xFF) {
                opaque = false;
                break;
            }
        }
        if (!opaque) {
            // Made once and then refilled in place, because the view holds a pointer to this
            // buffer.
            if (premultiplied.empty()) {
                premultiplied.resize(argb.size());
                premultipliedView.reset(pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height,
                                                                 premultiplied.data(), width * 4));
            }
            for (size_t i = 0; i < argb.size(); ++i) {
                const uint32_t p = argb[i];
                const uint32_t a = p >> 24;
                // Adding 127 rounds to nearest: c = 255 with a = 128 gives 32767 / 255 = 128, so
                // no channel exceeds its alpha.
                auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
                premultiplied[i] = (a << 24) | (mul((p >> 16) & 0xFF) << 16) |
                                   (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
            }
        }
    }
    return opaque ? opaqueView.get() : premultipliedView.get();
}

const BorderedTexels& KitImage::Bordered(bool blend) {
    BorderedTexels& bordered = blend ? blendedBorder : opaqueBorder;
    if (!bordered.stale)
        return bordered;
    bordered.stale = false;
    const int stride = width + 2;
    // The zero fill is the transparent border. A 3 x 2 picture gets a stride of 5 and 4 rows, and
    // its first pixel lands at index 6.
    bordered.texels.assign(static_cast<size_t>(stride) * (height + 2), 0);
    for (int y = 0; y < height; ++y) {
        const uint32_t* from = argb.data() + static_cast<size_t>(y) * width;
        uint32_t* to = bordered.texels.data() + static_cast<size_t>(y + 1) * stride + 1;
        for (int x = 0; x < width; ++x) {
            const uint32_t p = from[x];
            // Forced alpha keeps even a black pixel non-zero, so ShapeOf counts it as visible.
            uint32_t texel = p | 0xFF000000u;
            if (blend) {
                const uint32_t a = p >> 24;
                auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
                texel = (a << 24) | (mul((p >> 16) & 0xFF) << 16) | (mul((p >> 8) & 0xFF) << 8) |
                        mul(p & 0xFF);
            }
            to[x] = texel;
        }
    }
    // One row fewer than the texels: each pair joins a texel to the one below it, and the last row
    // has none.
    bordered.pairs.resize(static_cast<size_t>(stride) * (height + 1));
    PairTexels(bordered.texels.data(), width, height, bordered.pairs.data());
    bordered.shape = ShapeOf(bordered.texels.data(), width, height);
    return bordered;
}

const std::vector<uint8_t>& KitImage::MaskValues() {
    // The size tells whether the mask is filled; values already there are returned as they stand.
    if (mask.size() != argb.size()) {
        mask.resize(argb.size());
        for (size_t i = 0; i < argb.size(); ++i)
            mask[i] = GreyOf(argb[i]);
    }
    return mask;
}

// Derived copies are left out: the new image starts dirty and stale, so it builds its own on first
// use.
std::shared_ptr<KitImage> KitImage::Clone() const {
    auto copy = std::make_shared<KitImage>(width, height, 0);
    std::copy(argb.begin(), argb.end(), copy->argb.begin());  // the views point into it
    copy->mask = mask;
    return copy;
}

namespace {

constexpr int kPictureKind = -1;

std::unique_ptr<KitImage> DecodeImage(const std::vector<uint8_t>& bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr)
        return nullptr;
    // The 1 makes SDL_image close `rw`, on failure too. The stream reads `bytes` in place, so they
    // must outlive this call.
    SDL_Surface* decoded = IMG_Load_RW(rw, 1);
    if (decoded == nullptr)
        return nullptr;
    // A colour key (paletted PNG or BMP) becomes alpha 0 in the conversion.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    if (surface == nullptr)
        return nullptr;
    std::unique_ptr<KitImage> image;
    if (surface->w > 0 && surface->h > 0 && SDL_LockSurface(surface) == 0) {
        image = std::make_unique<KitImage>(surface->w, surface->h, 0);
        // Copied row by row because the surface's pitch may be wider than its pixels.
        for (int y = 0; y < surface->h; ++y) {
            std::memcpy(image->argb.data() + static_cast<size_t>(y) * surface->w,
                        static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch,
                        static_cast<size_t>(surface->w) * 4);
        }
        SDL_UnlockSurface(surface);
    }
    SDL_FreeSurface(surface);
    return image;
}

}  // namespace

std::unique_ptr<KitImage> LoadImageFile(const char* path) {
    std::vector<uint8_t> bytes;
    if (!ReadDataFile(path, bytes) || bytes.empty())
        return nullptr;
    return DecodeImage(bytes);
}

std::shared_ptr<KitImage> LoadSharedImage(const char* path) {
    std::vector<uint8_t> bytes;
    if (!ReadDataFile(path, bytes) || bytes.empty())
        return nullptr;
    DecodedCache& cache = DecodedCache::Instance();
    // The file is read even when the picture is cached, since its bytes are part of the key; a hit
    // saves only the decoding.
    const DecodedKey key = MakeDecodedKey(path, bytes, kPictureKind);
    if (std::shared_ptr<void> found = cache.Find(key))
        return std::static_pointer_cast<KitImage>(found);
    std::shared_ptr<KitImage> image = DecodeImage(bytes);
    // A failed decode is not stored, so the next load tries again. The size passed is in bytes:
    // 640 x 480 gives 1,228,800.
    if (image)
        cache.Insert(key, image, image->argb.size() * 4);
    return image;
}

std::vector<std::string> ArchivedPictures(const char* folder) {
    std::vector<std::string> pictures;
    for (std::string& path : archive::ArchiveLayer::Instance().ArchivedFiles(folder)) {
        const size_t dot = path.rfind('.');
        if (dot == std::string::npos)
            continue;
        std::string extension = path.substr(dot);
        // Only this copy is lowered, so "A.PNG" matches and keeps its spelling. The unsigned cast
        // matters because tolower is undefined for negative values other than EOF.
        for (char& c : extension)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (extension == ".png" || extension == ".bmp")
            pictures.push_back(std::move(path));
    }
    return pictures;
}

void WarmPicture(const std::string& path) {
    // Loaded and let go at once: the decoded copy waits in the cache.
    LoadSharedImage(path.c_str());
    // The returned pointer is already gone here, so this function holds no reference while the
    // cache trims.
    DecodedCache::Instance().Trim();
}

}  // namespace kit
