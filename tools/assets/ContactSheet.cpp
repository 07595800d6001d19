/*
 * Lays pictures out in rows on a sheet of fixed width, each shown twice, on a dark and on a light
 * ground. A first pass only assigns positions, because the sheet's height is known once the last
 * row is placed; a second pass paints, matching pictures to positions by index. Captions come from
 * the labels and are left out when that pointer is null.
 */
#include "tools/assets/ContactSheet.h"

#include <algorithm>

#include "tools/assets/Labels.h"

namespace assets {

Canvas ContactSheet(const std::vector<Picture>& pictures, Labels* labels) {
    constexpr int kSheetWidth = 1400, kGap = 12, kCaption = 22;
    const Rgb dark = Hex(0x1b1b1f), light = Hex(0xd9d9d4);
    // Shelf layout: each entry is the picture on dark, then on light.
    struct Slot {
        int x, y;
    };
    std::vector<Slot> slots;
    int x = kGap, y = kGap, shelf = 0;
    for (const Picture& p : pictures) {
        const int w = p.canvas.width * 2 + kGap * 3, h = p.canvas.height + kGap * 2 + kCaption;
        // The second test keeps a picture too wide for the sheet from leaving an empty shelf above
        // it.
        if (x + w > kSheetWidth && x > kGap) {
            x = kGap;
            y += shelf + kGap;
            shelf = 0;
        }
        slots.push_back({x, y});
        x += w + kGap;
        shelf = std::max(shelf, h);
    }
    Canvas sheet(kSheetWidth, y + shelf + kGap);
    for (Pixel& px : sheet.pixels)
        px = {0.35f, 0.35f, 0.37f, 1};
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Canvas& c = pictures[i].canvas;
        const Slot s = slots[i];
        // The grounds meet halfway through the gap between the copies: for a picture 100 wide, at
        // 118, with the copies covering 12..111 and 124..223.
        const int half = c.width + kGap * 3 / 2;
        for (int py = 0; py < c.height + kGap * 2; ++py) {
            for (int px = 0; px < c.width * 2 + kGap * 3; ++px) {
                sheet.Blend(s.x + px, s.y + kCaption + py, px < half ? dark : light, 1);
            }
        }
        sheet.Draw(c, s.x + kGap, s.y + kCaption + kGap);
        sheet.Draw(c, s.x + kGap * 2 + c.width, s.y + kCaption + kGap);
        if (labels != nullptr) {
            const TextInk name = labels->Draw(pictures[i].file);
            for (int py = 0; py < name.height; ++py) {
                for (int px = 0; px < name.width; ++px) {
                    sheet.Blend(s.x + px, s.y + 3 + py, Hex(0xffffff),
                                name.coverage[size_t(py) * name.width + px]);
                }
            }
        }
    }
    return sheet;
}

}  // namespace assets
