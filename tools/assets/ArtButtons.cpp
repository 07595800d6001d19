// The menu buttons. Every button has a calm normal picture and a lit hover
// picture: brighter glass, a glowing rim and warm lettering.
//
// Sizes: the title menu stacks its buttons 60 pixels apart, the pause and
// game-over menus put two of them side by side 192 pixels apart, and the
// configuration rows set minus, label and plus 61 pixels apart. So the big
// buttons are 160 by 48 and the row buttons 56 by 56.
#include <algorithm>
#include <cmath>
#include <utility>

#include "i18n/Catalogue.h"
#include "tools/assets/Art.h"
#include "tools/assets/Labels.h"

namespace assets {

namespace {

struct Look {
    Rgb fillTop, fillBottom, rim, ink, inkGlow, icon;
    float fillAlpha, rimAlpha, glow, inkGlowAmount;
};

Look NormalLook() {
    using namespace palette;
    return {Hex(0x1c2d66), Hex(0x0b1434), Hex(0x8fa8e6), Hex(0xdfe7fb), kPaleBlue,
            Hex(0xe9cf8a), 0.80f,         0.55f,         0.f,           0.f};
}

Look LitLook() {
    using namespace palette;
    return {Hex(0x3560bf), Hex(0x172b68), Hex(0xe4ecff), kWarmWhite, kStarGold,
            Hex(0xffe08a), 0.92f,         1.f,           0.55f,      0.35f};
}

// A shape's outline as a shape.
Distance Stroke(Distance shape, float inset, float halfWidth) {
    return [shape = std::move(shape), inset, halfWidth](float x, float y) {
        return std::fabs(shape(x, y) + inset) - halfWidth;
    };
}

void Glass(Canvas& c, const Distance& body, const Look& look, float top, float bottom) {
    if (look.glow > 0)
        c.GlowAround(body, 2.6f, palette::kAimBlue, look.glow);
    c.Fill(body, VerticalGradient(top, look.fillTop, bottom, look.fillBottom), look.fillAlpha,
           1.2f);
    // A soft sheen across the upper half of the glass.
    c.Fill(Intersect(body, [=](float, float y) { return y - (top + (bottom - top) * 0.45f); }),
           palette::kMoonlight, 0.07f, 6);
    c.Fill(Stroke(body, 0.9f, 0.75f), look.rim, look.rimAlpha, 1.1f);
}

// Places text ink centred on (cx, cy).
void Letter(Canvas& c, const TextInk& ink, float cx, float cy, const Look& look) {
    const int x0 = int(std::lround(cx - ink.width / 2.f)),
              y0 = int(std::lround(cy - ink.height / 2.f));
    if (look.inkGlowAmount > 0) {
        const int pad = 6;
        const int w = ink.width + 2 * pad, h = ink.height + 2 * pad;
        std::vector<float> halo(size_t(w) * h);
        for (int y = 0; y < ink.height; ++y) {
            for (int x = 0; x < ink.width; ++x) {
                halo[size_t(y + pad) * w + x + pad] = ink.coverage[size_t(y) * ink.width + x];
            }
        }
        BlurChannel(halo, w, h, 2.2f);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                c.AddLight(x0 - pad + x, y0 - pad + y, look.inkGlow,
                           halo[size_t(y) * w + x] * look.inkGlowAmount * 2);
            }
        }
    }
    for (int y = 0; y < ink.height; ++y) {
        for (int x = 0; x < ink.width; ++x) {
            c.Blend(x0 + x, y0 + y, look.ink, ink.coverage[size_t(y) * ink.width + x]);
        }
    }
}

void IconGlow(Canvas& c, const Distance& icon, const Look& look) {
    if (look.glow > 0)
        c.GlowAround(icon, 2.5f, palette::kStarGold, 0.45f);
}

Distance StarIcon(float cx, float cy) {
    return Star(cx, cy, 10, 4.3f, 0, 1.2f);
}

Distance ClockIcon(float cx, float cy) {
    Distance face = Ring(cx, cy, 8.5f, 1.3f);
    Distance hands =
        Union(Segment(cx, cy, cx, cy - 6, 1.2f), Segment(cx, cy, cx + 4.5f, cy + 1.5f, 1.2f));
    return Union(face, hands);
}

Distance GearIcon(float cx, float cy) {
    return [=](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        const float r = std::hypot(dx, dy), a = std::atan2(dy, dx);
        // Eight rounded teeth on a wheel with a hole.
        const float teeth = 7.3f + 2.2f * std::clamp(std::cos(8 * a) * 2.2f, -1.f, 1.f);
        return std::max(r - teeth, 3.2f - r);
    };
}

Distance MoonIcon(float cx, float cy) {
    return Subtract(Circle(cx, cy, 9), Circle(cx + 4.6f, cy - 3.2f, 7.6f));
}

Canvas BigButton(const Distance& icon, const TextInk& label, const Look& look) {
    Canvas c(160, 48);
    const Distance body = RoundRect(4, 4, 156, 44, 20);
    Glass(c, body, look, 4, 44);
    IconGlow(c, icon, look);
    c.Fill(icon, look.icon, 1, 1.1f);
    Letter(c, label, 97, 24, look);
    return c;
}

Canvas RoundButton(bool plus, const Look& look) {
    Canvas c(56, 56);
    const Distance body = Circle(28, 28, 23.5f);
    Glass(c, body, look, 4.5f, 51.5f);
    Distance sign = Segment(19, 28, 37, 28, 2.1f);
    if (plus)
        sign = Union(sign, Segment(28, 19, 28, 37, 2.1f));
    IconGlow(c, sign, look);
    c.Fill(sign, look.ink, 1, 1.1f);
    return c;
}

Distance NoteIcon(float cx, float cy) {
    Distance heads = Union(Ellipse(cx - 6, cy + 5, 3.4f, 2.6f, -0.35f),
                           Ellipse(cx + 5, cy + 3, 3.4f, 2.6f, -0.35f));
    Distance stems = Union(Segment(cx - 2.8f, cy + 4.5f, cx - 2.8f, cy - 7, 0.9f),
                           Segment(cx + 8.2f, cy + 2.5f, cx + 8.2f, cy - 9, 0.9f));
    Distance beam = Polygon(
        {cx - 3.7f, cy - 7.5f, cx + 9.1f, cy - 9.5f, cx + 9.1f, cy - 6.5f, cx - 3.7f, cy - 4.5f});
    return Union(heads, Union(stems, beam));
}

Distance ChimeIcon(float cx, float cy) {
    // A little bell.
    Distance dome =
        Intersect(Circle(cx, cy + 1, 7.5f), [=](float, float y) { return y - (cy + 4); });
    Distance bell = Union(dome, RoundRect(cx - 9, cy + 3, cx + 9, cy + 6, 1.5f));
    return Union(Union(bell, Circle(cx, cy + 8, 2)), Circle(cx, cy - 7, 1.6f));
}

Canvas LabelButton(const Distance& icon, const TextInk& label, const Look& look) {
    Canvas c(56, 56);
    const Distance body = RoundRect(1.5f, 1.5f, 54.5f, 54.5f, 15);
    Look soft = look;
    soft.fillAlpha *= 0.75f;
    soft.rimAlpha *= 0.6f;
    Glass(c, body, soft, 1.5f, 54.5f);
    IconGlow(c, icon, look);
    c.Fill(icon, look.icon, 1, 1.1f);
    Letter(c, label, 28, 40, look);
    return c;
}

Canvas CheckBox(const TextInk& label, const Look& look) {
    Canvas c(150, 48);
    const Distance body = RoundRect(4, 4, 146, 44, 20);
    Glass(c, body, look, 4, 44);
    const Distance box = RoundRect(16, 14, 36, 34, 5.5f);
    c.Fill(box, palette::kDeepNight, 0.6f, 1.1f);
    c.Fill(Stroke(box, 0.9f, 0.8f), look.rim, std::max(look.rimAlpha, 0.8f), 1.1f);
    Letter(c, label, 92, 24, look);
    return c;
}

Canvas Tick() {
    // Drawn over either picture of the check box, in the box's place.
    using namespace palette;
    Canvas c(150, 48);
    const Distance tick =
        Union(Segment(19, 23, 25.5f, 30.5f, 2.4f), Segment(25.5f, 30.5f, 39, 10, 2.4f));
    c.GlowAround(tick, 2.5f, kStarGold, 0.5f);
    c.Fill(tick, Mix(kWarmWhite, kStarGold, 0.55f), 1, 1.1f);
    return c;
}

}  // namespace

namespace {

// A label at `size`, or, in a translation, smaller when its words would not
// fit in `room` pixels across. The game's own labels keep their size.
TextInk FitLabel(Labels& labels, const char* text, int size, int room) {
    TextInk ink = labels.Draw(text, size);
    if (i18n::Catalogue::Instance().Language() == i18n::kSourceLanguage)
        return ink;
    for (int smaller = size - 1; ink.width > room && smaller >= 10; --smaller)
        ink = labels.Draw(text, smaller);
    return ink;
}

}  // namespace

std::vector<Picture> MenuButtons(Labels& labels) {
    std::vector<Picture> out;
    const int big = 24;  // the buttons' labels, half as large again as the game's texts
    // Between the icon and the rim of a large button, and within the rim of
    // a label button: the room a label has across.
    const int bigRoom = 104, smallRoom = 46, tipsRoom = 100;
    struct Big {
        const char* name;
        Distance icon;
        const char* text;
    };
    const Big bigs[] = {
        {"game", StarIcon(29, 24), Tr("あそぶ")},
        {"clock", ClockIcon(29, 24), Tr("タイム")},
        {"config", GearIcon(29, 24), Tr("せってい")},
        {"exit", MoonIcon(29, 24), Tr("おわる")},
    };
    for (const Big& b : bigs) {
        const TextInk ink = FitLabel(labels, b.text, big, bigRoom);
        out.push_back({std::string(b.name) + "0.png", BigButton(b.icon, ink, NormalLook())});
        out.push_back({std::string(b.name) + "1.png", BigButton(b.icon, ink, LitLook())});
    }
    const TextInk music = FitLabel(labels, Tr("音楽"), 16, smallRoom),
                  effects = FitLabel(labels, Tr("効果音"), 16, smallRoom);
    out.push_back({"bgm0.png", LabelButton(NoteIcon(28, 19), music, NormalLook())});
    out.push_back({"bgm1.png", LabelButton(NoteIcon(28, 19), music, LitLook())});
    out.push_back({"se0.png", LabelButton(ChimeIcon(28, 17), effects, NormalLook())});
    out.push_back({"se1.png", LabelButton(ChimeIcon(28, 17), effects, LitLook())});
    const TextInk tips = FitLabel(labels, Tr("ちっぷす"), big, tipsRoom);
    out.push_back({"check0.png", CheckBox(tips, NormalLook())});
    out.push_back({"check1.png", CheckBox(tips, LitLook())});
    return out;
}

std::vector<Picture> PlainButtons() {
    std::vector<Picture> out;
    out.push_back({"small0.png", RoundButton(false, NormalLook())});
    out.push_back({"small1.png", RoundButton(false, LitLook())});
    out.push_back({"big0.png", RoundButton(true, NormalLook())});
    out.push_back({"big1.png", RoundButton(true, LitLook())});
    out.push_back({"check4.png", Tick()});
    return out;
}

}  // namespace assets
