/*
 * Encodes pixels and samples into PNG, ICO, BMP and WAV bytes and writes them to disk. The format
 * writers build the whole file in memory from small byte-order helpers, big-endian for PNG and
 * little-endian for the rest, and only then open the path, so a failed encoding leaves an existing
 * file untouched. Icons reuse the PNG encoder for their images. Failure comes back as false, or as
 * an empty vector from the encoder.
 */
#include "tools/assets/Files.h"

#include <zlib.h>

#include <cstdio>

namespace assets {

namespace {

void Put32Be(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}
void Put32Le(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(v >> shift));
}
void Put16Le(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    Put32Be(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the type and the data but not the length, which is why `start` is taken after
    // the length has been written.
    const uLong crc = crc32(0L, out.data() + start, uInt(out.size() - start));
    Put32Be(out, uint32_t(crc));
}

bool WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing comes first in the test so that the file is closed even after a short write.
    // Buffered bytes may only fail to reach the disk here, so its result counts too.
    return std::fclose(file) == 0 && ok;
}

// Picks whichever neighbour (left, above, above-left) lies nearest to a + b - c, ties going in
// that order. With a=100, b=120, c=100 the estimate is 120, so b is chosen.
uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc)
        return uint8_t(a);
    return uint8_t(pb <= pc ? b : c);
}

}  // namespace

// `rgba` must hold width * height * 4 bytes, as the length isn't checked.
std::vector<uint8_t> PngBytes(const std::vector<uint8_t>& rgba, int width, int height, int level) {
    // Every row uses the Paeth filter: good on soft gradients, and one fixed
    // choice keeps the output independent of any heuristic.
    const size_t stride = size_t(width) * 4;
    std::vector<uint8_t> raw;
    raw.reserve((stride + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.push_back(4);
        const uint8_t* row = rgba.data() + stride * y;
        const uint8_t* up = y > 0 ? row - stride : nullptr;
        for (size_t i = 0; i < stride; ++i) {
            // Neighbours are the same channel one pixel back, hence 4 bytes; those beyond the left
            // or top edge count as 0.
            const int a = i >= 4 ? row[i - 4] : 0;
            const int b = up ? up[i] : 0;
            const int c = (up && i >= 4) ? up[i - 4] : 0;
            // The difference wraps modulo 256, and a decoder's addition wraps back: 5 predicted as
            // 10 is stored as 251.
            raw.push_back(uint8_t(row[i] - Paeth(a, b, c)));
        }
    }
    // Worst-case room for the deflated data; compress2 then replaces `packedSize` with the length
    // really used.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), level) != Z_OK) {
        return {};
    }
    packed.resize(packedSize);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    Put32Be(header, uint32_t(width));
    Put32Be(header, uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});
    return out;
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
              int level) {
    const std::vector<uint8_t> png = PngBytes(rgba, width, height, level);
    return !png.empty() && WriteAll(path, png);
}

bool WriteIco(const std::string& path, const std::vector<IcoImage>& images) {
    // The directory (6 bytes, then 16 per image), then each image as a PNG,
    // which Windows reads at every size.
    std::vector<std::vector<uint8_t>> pngs;
    for (const IcoImage& image : images) {
        pngs.push_back(PngBytes(image.rgba, image.size, image.size, 9));
        if (pngs.back().empty() || image.size < 1 || image.size > 256)
            return false;
    }
    std::vector<uint8_t> out;
    Put16Le(out, 0);
    Put16Le(out, 1);
    Put16Le(out, uint16_t(images.size()));
    // Image data starts right after the directory: two PNGs of 100 and 200 bytes get offsets 38
    // and 138.
    uint32_t offset = uint32_t(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        // 256 doesn't fit in a byte, so the format writes it as 0.
        const uint8_t side = uint8_t(images[i].size == 256 ? 0 : images[i].size);
        out.insert(out.end(), {side, side, 0, 0});
        Put16Le(out, 1);   // colour planes
        Put16Le(out, 32);  // bits per pixel
        Put32Le(out, uint32_t(pngs[i].size()));
        Put32Le(out, offset);
        offset += uint32_t(pngs[i].size());
    }
    for (const std::vector<uint8_t>& png : pngs)
        out.insert(out.end(), png.begin(), png.end());
    return WriteAll(path, out);
}

bool WriteGreyBmp(const std::string& path, const std::vector<uint8_t>& values, int width,
                  int height) {
    // BMP rows are padded to a multiple of 4 bytes: width 5 takes 8, with three zeros added below.
    const uint32_t rowBytes = (uint32_t(width) + 3) & ~3u;
    const uint32_t paletteBytes = 256 * 4;
    const uint32_t offset = 14 + 40 + paletteBytes;
    const uint32_t imageBytes = rowBytes * uint32_t(height);
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32Le(out, offset + imageBytes);
    Put32Le(out, 0);
    Put32Le(out, offset);
    Put32Le(out, 40);
    Put32Le(out, uint32_t(width));
    Put32Le(out, uint32_t(height));  // positive: rows bottom-up
    Put16Le(out, 1);
    Put16Le(out, 8);
    Put32Le(out, 0);  // no compression
    Put32Le(out, imageBytes);
    Put32Le(out, 2835);  // 72 dpi
    Put32Le(out, 2835);
    Put32Le(out, 256);
    Put32Le(out, 256);
    // Entry i is grey i, so the values serve unchanged as palette indices.
    for (int i = 0; i < 256; ++i) {
        out.insert(out.end(), {uint8_t(i), uint8_t(i), uint8_t(i), 0});
    }
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t* row = values.data() + size_t(y) * width;
        out.insert(out.end(), row, row + width);
        out.insert(out.end(), rowBytes - uint32_t(width), 0);
    }
    return WriteAll(path, out);
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int channels) {
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 44 bytes of header less 8 is 36.
    Put32Le(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32Le(out, 16);
    Put16Le(out, 1);  // PCM
    Put16Le(out, uint16_t(channels));
    Put32Le(out, kSampleRate);
    // Bytes per second; stereo gives 44100 * 2 * 2 = 176400.
    Put32Le(out, uint32_t(kSampleRate * channels * 2));
    Put16Le(out, uint16_t(channels * 2));
    Put16Le(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32Le(out, dataBytes);
    for (int16_t s : samples)
        Put16Le(out, uint16_t(s));
    return WriteAll(path, out);
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    return WriteAll(path, bytes);
}

bool WriteText(const std::string& path, const std::string& text) {
    return WriteAll(path, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace assets
