// The generated data: every file the game loads exists, is readable by the
// kit, fits where the game draws it, and sounds clean at the default levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "i18n/Catalogue.h"
#include "platform/Headless.h"
#include "platform/Kit.h"
#include "platform/VorbisStream.h"
#include "tests/TestPlatform.h"
#include "tests/TestSupport.h"

namespace {

// The path is UTF-8 and goes through a u8string, so names such as the chick pictures' open
// whatever the system's narrow encoding is. A file that cannot be opened gives an empty vector,
// not an error; callers have to notice that themselves.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())),
                     std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Reads a little-endian value: bytes 36 04 00 00 give 0x436, or 1078. Each byte is widened to
// unsigned before the shift, since shifting a byte of 0x80 or more by 24 would overflow an int.
// Nothing checks the range, so the caller must know that at + 3 lies inside b.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}

// ---------------------------------------------------------------- pictures

struct Picture {
    int width = 0;
    int height = 0;
    // Row by row from the top left, width pixels to a row, with alpha in the top eight bits, then
    // red, green and blue.
    std::vector<uint32_t> argb;
    // Opacity from 0 to 1. x and y must lie inside the picture; they are not checked.
    double Alpha(int x, int y) const { return (argb[size_t(y) * width + x] >> 24) / 255.0; }
};

// Loads a picture through the kit, as the game does.
Picture Load(const std::string& name) {
    Picture p;
    const int handle = LoadGraph(("data\\" + name).c_str());
    // A picture that fails to load comes back 0 by 0 with no pixels, so tests see the failure as a
    // width of 0.
    if (handle < 0)
        return p;
    // The pixels must be fetched while the handle is still valid, hence before DeleteGraph.
    p.argb = kit::ImagePixels(handle, &p.width, &p.height);
    DeleteGraph(handle);
    return p;
}

// Mean brightness of what the picture adds over black.
double Light(const Picture& p) {
    double sum = 0;
    for (uint32_t c : p.argb) {
        const double a = (c >> 24) / 255.0;
        // 765 is three channels of 255, so an opaque white pixel counts 1 and a white one at alpha
        // 128 about 0.5; fully transparent pixels add nothing, whatever their colour.
        sum += a * (((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255)) / 765.0;
    }
    // Without pixels this is 0 / 0, a NaN. Every comparison with it is false, so expectations on
    // the light of a missing picture fail instead of passing by accident.
    return sum / double(p.argb.size());
}

// Each test gets its own session, which lives as long as the test does. Load goes through the kit,
// so picture tests belong in this fixture or must make a session themselves.
class AssetPictures : public ::testing::Test {
protected:
    test::HeadlessSession session;
};

TEST_F(AssetPictures, EveryPictureLoads) {
    ASSERT_TRUE(session.initialised);
    const char* names[] = {
        "game0.png",    "game1.png",      "clock0.png",     "clock1.png",  "config0.png",
        "config1.png",  "exit0.png",      "exit1.png",      "bgm0.png",    "bgm1.png",
        "se0.png",      "se1.png",        "small0.png",     "small1.png",  "big0.png",
        "big1.png",     "check0.png",     "check1.png",     "check4.png",  "u2.png",
        "star.png",     "blackhole.png",  "blackhole2.png", "sight.png",   "sighted.png",
        "tipsyoko.png", "achivement.png", "ひよこ1.png",    "ひよこ2.png", "ひよこ3.png",
        "ひよこ4.png",  "ひよこ5.png",    "ひよこ6.png",    "ひよこ7.png", "icon103.png"};
    // The checks in the loop are expectations, not assertions, so one run names all the pictures
    // that are missing or blank.
    for (const char* name : names) {
        const Picture p = Load(name);
        EXPECT_GT(p.width, 0) << name;
        EXPECT_GT(Light(p), 0.0) << name << " is empty";
    }
}

// Sizes against the layouts that draw them.
TEST_F(AssetPictures, ButtonsFitTheMenus) {
    for (const char* stem : {"game", "clock", "config", "exit"}) {
        const Picture normal = Load(std::string(stem) + "0.png"),
                      hover = Load(std::string(stem) + "1.png");
        // Both states must have one size; that is also why the limits below need checking on the
        // normal picture only.
        EXPECT_EQ(normal.width, hover.width) << stem;
        EXPECT_EQ(normal.height, hover.height) << stem;
        EXPECT_LT(normal.height, 60) << stem << ": the title menu stacks them 60 apart";
        EXPECT_LE(normal.width, 192) << stem << ": the pause menu sets them 192 apart";
        EXPECT_LE(400 + normal.height, 480) << stem << ": the exit button sits at y 400";
    }
    for (const char* stem : {"small", "bgm", "se", "big"}) {
        const Picture normal = Load(std::string(stem) + "0.png"),
                      hover = Load(std::string(stem) + "1.png");
        EXPECT_EQ(normal.width, hover.width) << stem;
        EXPECT_EQ(normal.height, hover.height) << stem;
        EXPECT_LE(normal.width, 60) << stem << ": minus, label and plus are 61 apart";
        EXPECT_LE(normal.height, 100) << stem << ": the next row's value text is 100 below";
    }
    const Picture box = Load("check0.png"), lit = Load("check1.png"), tick = Load("check4.png");
    EXPECT_EQ(box.width, lit.width);
    EXPECT_EQ(box.height, lit.height);
    EXPECT_EQ(tick.width, box.width) << "the tick is drawn at the box's place";
    EXPECT_EQ(tick.height, box.height);
    // The box's right and bottom edges, from its place at 295, 336, must stay on the 640 by 480
    // screen.
    EXPECT_LE(295 + box.width, 640);
    EXPECT_LE(336 + box.height, 480);
}

TEST_F(AssetPictures, PlayPicturesFitTheScreen) {
    const Picture sky = Load("u2.png");
    EXPECT_EQ(sky.width, 640);
    EXPECT_EQ(sky.height, 480);
    const Picture strip = Load("tipsyoko.png");
    EXPECT_EQ(strip.width, 640);
    EXPECT_LE(430 + strip.height, 480);
    // Together with the line above this allows heights from 26 to 50: text at y 440 that is 16
    // high ends at 456, and the screen ends at 480.
    EXPECT_GE(430 + strip.height, 456) << "the strip must lie under the 16-pixel text at y 440";
    for (int i = 1; i <= 7; ++i) {
        const Picture chick = Load("ひよこ" + std::to_string(i) + ".png");
        EXPECT_LE(chick.width, 80) << i;
        EXPECT_LE(chick.height, 100) << i;
        // All frames share the first one's width, so the chick does not change size as it is
        // animated.
        EXPECT_EQ(chick.width, Load("ひよこ1.png").width);
    }
    const Picture sight = Load("sight.png"), sighted = Load("sighted.png");
    EXPECT_EQ(sight.width, sighted.width);
    EXPECT_EQ(sight.height, sighted.height);
    // Twice the radius of 75 is 150; the tolerance lets the picture be 130 to 170 wide.
    EXPECT_NEAR(sight.width, 150, 20) << "the sight shows the aim's 75-pixel radius";
}

TEST_F(AssetPictures, PlaqueHoldsTheRecordNames) {
    const Picture plaque = Load("achivement.png");
    EXPECT_GE(plaque.height, 10 + 16) << "the name is drawn 10 below the top, 16 high";
    for (const char* name : {"ちょくせん", "しゅうちゅう"}) {
        // The length passed is in bytes, not characters: each kana takes three bytes in UTF-8.
        const int width = GetDrawStringWidth(name, int(std::string(name).size()));
        EXPECT_GT(width, 0);
        EXPECT_LE(width + 16, plaque.width) << name;
    }
}

TEST_F(AssetPictures, TurningPicturesAreCentred) {
    // Drawn turned and scaled about their centre: off-centre ink would
    // wobble as they spin.
    for (const char* name :
         {"star.png", "blackhole.png", "blackhole2.png", "sight.png", "sighted.png"}) {
        const Picture p = Load(name);
        // An assertion, because a missing picture has no ink to weigh and the centroid below would
        // mean nothing.
        ASSERT_GT(p.width, 0) << name;
        EXPECT_EQ(p.width, p.height) << name;
        // Sums for the centroid of the ink, each pixel weighted by its opacity, so soft glows
        // count in proportion and transparent areas not at all.
        double sx = 0, sy = 0, total = 0;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                // The half moves from a pixel's corner to its centre. Four equally opaque columns
                // then average (0.5 + 1.5 + 2.5 + 3.5) / 4 = 2, exactly half the width; without it
                // an evenly filled picture would seem half a pixel off.
                sx += p.Alpha(x, y) * (x + 0.5);
                sy += p.Alpha(x, y) * (y + 0.5);
                total += p.Alpha(x, y);
            }
        }
        EXPECT_NEAR(sx / total, p.width / 2.0, 1.0) << name;
        EXPECT_NEAR(sy / total, p.height / 2.0, 1.0) << name;
    }
}

TEST_F(AssetPictures, HoverPicturesAreLit) {
    for (const char* stem :
         {"game", "clock", "config", "exit", "bgm", "se", "small", "big", "check"}) {
        const double normal = Light(Load(std::string(stem) + "0.png"));
        const double hover = Light(Load(std::string(stem) + "1.png"));
        // A quarter more light is asked for, so a barely visible change does not pass. If either
        // picture is missing its light is NaN and this fails.
        EXPECT_GT(hover, normal * 1.25) << stem;
    }
}

TEST_F(AssetPictures, SightTurnsBlue) {
    // Blue over red, weighted by opacity: a neutral grey or white gives 1, and larger values are
    // bluer. The gap between the limits 1.3 and 1.6 keeps the two sights clearly apart.
    auto tint = [](const Picture& p) {
        double r = 0, b = 0;
        for (uint32_t c : p.argb) {
            const double a = (c >> 24) / 255.0;
            r += a * ((c >> 16) & 255);
            b += a * (c & 255);
        }
        return b / r;
    };
    EXPECT_GT(tint(Load("sighted.png")), 1.6);
    EXPECT_LT(tint(Load("sight.png")), 1.3);
}

TEST_F(AssetPictures, ChickFlapsInOrder) {
    // Each frame moves further from the first: played 1..7..2 the wing
    // rises and falls without jumping back.
    const Picture first = Load("ひよこ1.png");
    double previous = 0;
    for (int i = 2; i <= 7; ++i) {
        const Picture p = Load("ひよこ" + std::to_string(i) + ".png");
        // The loop below indexes both pictures with one counter, so their sizes have to match
        // first.
        ASSERT_EQ(p.argb.size(), first.argb.size());
        double distance = 0;
        for (size_t k = 0; k < p.argb.size(); ++k)
            distance += std::fabs(double(p.argb[k] >> 24) - double(first.argb[k] >> 24));
        // Strictly greater, and starting from 0: frame 2 must differ from frame 1, and two equal
        // frames in a row fail. Only alpha is compared, so a change of colour alone does not count
        // as movement.
        EXPECT_GT(distance, previous) << "frame " << i;
        previous = distance;
    }
}

// ------------------------------------------------------------------- masks

struct Mask {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> values;
};

// Accepts only an uncompressed 8-bit bitmap whose palette is a plain grey ramp. Anything else
// gives an empty mask with width and height 0, so the callers' size checks fail.
Mask ReadGreyBmp(const std::string& path) {
    Mask m;
    const std::vector<uint8_t> b = ReadBytes(path);
    // 54 bytes are the file header (14) and the info header (40); 1024 are the 256 palette entries
    // of four bytes. This check comes first because the fixed-offset reads below rely on it.
    if (b.size() < 54 + 1024 || b[0] != 'B' || b[1] != 'M')
        return m;
    const uint32_t offset = Le32(b, 10);
    const int width = int(Le32(b, 18)), height = int(Le32(b, 22));
    // Offset 28 holds the bits per pixel and offset 30 the compression, where 0 means none.
    if (Le16(b, 28) != 8 || Le32(b, 30) != 0)
        return m;
    for (int i = 0; i < 256; ++i) {
        const size_t at = 54 + size_t(i) * 4;
        // With entry i being the grey i, a pixel's index is its level and can be used without
        // looking it up in the palette.
        if (b[at] != i || b[at + 1] != i || b[at + 2] != i)
            return m;
    }
    // Bitmap rows are padded to a multiple of four bytes: a width of 5 takes 8 bytes, while 640
    // needs no padding.
    const size_t stride = (size_t(width) + 3) & ~size_t(3);
    if (b.size() < offset + stride * size_t(height))
        return m;
    m.width = width;
    m.height = height;
    for (int y = 0; y < height; ++y) {
        // Rows are stored from the bottom up. For a height of 480, y 0 is read from stored row
        // 479, which leaves the mask top row first like a Picture.
        const size_t row = offset + stride * size_t(height - 1 - y);
        // Only width bytes are copied, so the padding never reaches the values and cannot disturb
        // the counts and extremes taken from them.
        m.values.insert(m.values.end(), b.begin() + long(row), b.begin() + long(row) + width);
    }
    return m;
}

TEST(AssetMasks, AreGreyAndSized) {
    const Mask blend = ReadGreyBmp("data/blend.bmp");
    EXPECT_EQ(blend.width, 640);
    EXPECT_EQ(blend.height, 480);
    // The dissolve is cut off when it has crossed about the darkest 150
    // levels, so most of the pattern must lie there, and it must vary.
    const size_t crossed = size_t(std::count_if(blend.values.begin(), blend.values.end(),
                                                [](uint8_t v) { return v <= 150; }));
    EXPECT_GT(crossed, blend.values.size() * 6 / 10);
    const auto [low, high] = std::minmax_element(blend.values.begin(), blend.values.end());
    // An empty mask makes both iterators the end, which must not be dereferenced below.
    ASSERT_NE(low, blend.values.end());
    EXPECT_LE(*low, 20);
    EXPECT_GE(*high, 150);

    // This is a plain test without the fixture, so it makes its own session; it has to exist
    // before Load and LoadBlendGraph. ReadGreyBmp reads the file directly and needs none.
    test::HeadlessSession session;
    const Picture plaque = Load("achivement.png");
    const Mask wipe = ReadGreyBmp("data/achivement.bmp");
    EXPECT_EQ(wipe.width, plaque.width);
    EXPECT_EQ(wipe.height, plaque.height);
    // The wipe runs its whole range: from hidden (all levels) to whole.
    const auto [wipeLow, wipeHigh] = std::minmax_element(wipe.values.begin(), wipe.values.end());
    ASSERT_NE(wipeLow, wipe.values.end());
    EXPECT_LE(*wipeLow, 8);
    EXPECT_GE(*wipeHigh, 247);
    // The kit must accept the masks too, not just the reader above.
    EXPECT_GE(LoadBlendGraph("data\\blend.bmp"), 0);
    EXPECT_GE(LoadBlendGraph("data\\achivement.bmp"), 0);
}

// ------------------------------------------------------------------ sounds

struct Wav {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    // Interleaved: in stereo, left and right of frame 0, then left and right of frame 1, and so
    // on.
    std::vector<int16_t> samples;
    // A frame is one sample for each channel, so 88200 stereo samples are 44100 frames. A sound
    // that failed to decode has 0 channels and counts as 0 frames instead of dividing by zero.
    size_t Frames() const { return channels ? samples.size() / size_t(channels) : 0; }
    // Scales to -1 up to just under 1. The frame and channel are not checked against the sound's
    // length.
    double At(size_t frame, int channel) const {
        return samples[frame * size_t(channels) + size_t(channel)] / 32768.0;
    }
};

// A shipped sound by the name the game asks for, decoded as the kit decodes
// it (its Ogg Vorbis form), back in its own channels.
Wav ReadWav(const std::string& name) {
    Wav w;
    // The last three letters are swapped, so "theme.wav" is read from data/theme.ogg.
    const std::vector<uint8_t> b = ReadBytes("data/" + name.substr(0, name.size() - 3) + "ogg");
    kit::audio::VorbisStream stream;
    if (!stream.Open(&b))
        return w;
    std::vector<int16_t> stereo;
    // Step appends to stereo and is repeated until it reports the end; the empty body is intended.
    // Whether it ended well is told only by the failed flag afterwards.
    while (!stream.Step(1 << 16, stereo)) {
    }
    // A sound that breaks off midway is returned empty rather than short, so no test measures half
    // a sound.
    if (stream.failed)
        return w;
    w.channels = stream.Channels();
    w.rate = stream.Rate();
    // Set here because the decoder delivers 16-bit samples; in the tests it tells a decoded sound
    // from a failed one, which has 0.
    w.bits = 16;
    // The decoder's output is in pairs even for a mono sound; then only the left sample of each
    // pair is kept.
    for (size_t i = 0; i < stereo.size(); i += 2) {
        w.samples.push_back(stereo[i]);
        if (w.channels == 2)
            w.samples.push_back(stereo[i + 1]);
    }
    return w;
}

const char* const kMusic[] = {"theme.wav", "hoshi01.wav", "hoshi02.wav", "hoshi03.wav",
                              "hoshi04.wav"};
const char* const kEffects[] = {"無題.wav",        "fin.wav",         "countDownC4.wav",
                                "countDownE4.wav", "countDownG4.wav", "countDownC5.wav"};

TEST(AssetSounds, AreCdQualityAndNeverClip) {
    for (const char* name : kMusic) {
        const Wav w = ReadWav(name);
        EXPECT_EQ(w.channels, 2) << name;
        EXPECT_EQ(w.rate, 44100) << name;
        EXPECT_EQ(w.bits, 16) << name;
        // More than 15 seconds, 661500 frames; the effects below need only a tenth of a second.
        EXPECT_GT(w.Frames(), size_t(44100 * 15)) << name;
    }
    for (const char* name : kEffects) {
        const Wav w = ReadWav(name);
        EXPECT_GE(w.channels, 1) << name;
        EXPECT_EQ(w.rate, 44100) << name;
        EXPECT_EQ(w.bits, 16) << name;
        EXPECT_GT(w.Frames(), size_t(44100 / 10)) << name;
    }
    for (const char* name : kMusic) {
        const Wav w = ReadWav(name);
        ASSERT_FALSE(w.samples.empty()) << name;
        // The limit sits a little inside the 16-bit range of -32768 to 32767, so samples flattened
        // against either end are caught.
        EXPECT_LT(*std::max_element(w.samples.begin(), w.samples.end()), 32500) << name;
        EXPECT_GT(*std::min_element(w.samples.begin(), w.samples.end()), -32500) << name;
    }
}

TEST(AssetSounds, LayersShareOneLengthAndLoopWithoutAJump) {
    const size_t length = ReadWav("hoshi01.wav").Frames();
    for (const char* name : kMusic) {
        const Wav w = ReadWav(name);
        ASSERT_GT(w.Frames(), 2u) << name;
        // True for names that start with "hoshi": the layers play together and must match in
        // length, while the theme may have its own.
        if (std::string(name).rfind("hoshi", 0) == 0) {
            EXPECT_EQ(w.Frames(), length) << name;
        }
        for (int c = 0; c < w.channels; ++c) {
            std::vector<double> steps;
            for (size_t i = 1; i < w.Frames(); ++i)
                steps.push_back(std::fabs(w.At(i, c) - w.At(i - 1, c)));
            // Puts the step that 99.9 percent of the others do not exceed in its sorted place,
            // without sorting the rest. Of 1,000,000 steps that is index 999,000. Taking the
            // maximum instead would let one sharp attack in the music excuse a click at the seam.
            std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 999 / 1000),
                             steps.end());
            const double usual = steps[steps.size() * 999 / 1000];
            // The step heard when playback goes from the last frame back to the first.
            const double seam = std::fabs(w.At(0, c) - w.At(w.Frames() - 1, c));
            EXPECT_LE(seam, usual) << name << " channel " << c;
        }
    }
}

TEST(AssetSounds, EffectsStartAndEndInSilence) {
    for (const char* name : kEffects) {
        const Wav w = ReadWav(name);
        ASSERT_FALSE(w.samples.empty()) << name;
        // Within the codec's own noise of silence (below -66 dBFS): no
        // click as an effect starts or stops.
        for (int c = 0; c < w.channels; ++c) {
            // 16 of 32768 is 1/2048, about -66.2 dB.
            EXPECT_LE(std::fabs(w.At(0, c)), 16 / 32768.0) << name;
            EXPECT_LE(std::fabs(w.At(w.Frames() - 1, c)), 16 / 32768.0) << name;
        }
    }
}

TEST(AssetSounds, CountdownTonesAreAtTheirPitches) {
    const struct {
        const char* name;
        double hz;
    } tones[] = {{"countDownC4.wav", 261.63},
                 {"countDownE4.wav", 329.63},
                 {"countDownG4.wav", 392.00},
                 {"countDownC5.wav", 523.25}};
    for (const auto& tone : tones) {
        const Wav w = ReadWav(tone.name);
        // The scan below reads the first 11025 frames without checking, so the sound has to be
        // longer than that.
        ASSERT_GT(w.Frames(), size_t(44100 / 4)) << tone.name;
        // The strongest frequency from 80 Hz to 2 kHz, by a Goertzel scan of
        // the first quarter second.
        const size_t n = 44100 / 4;
        double best = 0, bestHz = 0;
        // Each step is 0.2 percent higher, about 1600 frequencies in all. Equal ratios give low
        // and high tones the same relative precision, finer than the 0.6 percent allowed at the
        // end.
        for (double hz = 80; hz < 2000; hz *= 1.002) {
            const double k = 2 * std::cos(2 * std::numbers::pi * hz / 44100);
            double s1 = 0, s2 = 0;
            for (size_t i = 0; i < n; ++i) {
                // A resonator tuned to hz, fed with the first channel; s1 and s2 hold its last two
                // outputs. After n samples the expression for power gives the squared strength of
                // that frequency, with no need for a full transform.
                const double s = w.At(i, 0) + k * s1 - s2;
                s2 = s1;
                s1 = s;
            }
            const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
            if (power > best) {
                best = power;
                bestHz = hz;
            }
        }
        // For the C at 261.63 Hz this allows about 1.6 Hz either way. Neighbouring semitones are
        // nearly 6 percent apart, so a wrong note cannot pass.
        EXPECT_NEAR(bestHz / tone.hz, 1.0, 0.006) << tone.name << " peaks at " << bestHz << " Hz";
    }
}

TEST(AssetSounds, LoudestMixPeaksJustBelowFullScale) {
    // At the default volumes (music 128, effects 64), with a star at the
    // viewer the layers play at 128, 96, 71 and 47; the kit's gain for a
    // volume v is sqrt(v / 255). A swallow chime lands on the loudest
    // moment, in phase: the worst case.
    const int volumes[4] = {128, 96, 71, 47};
    std::vector<double> mix;
    for (int i = 0; i < 4; ++i) {
        const Wav w = ReadWav("hoshi0" + std::to_string(i + 1) + ".wav");
        // The layers are added sample by sample, which lines up left with left only if all of them
        // are stereo.
        ASSERT_EQ(w.channels, 2);
        // The first pass fills the mix with zeros; later passes, with layers of the same length,
        // leave the sums as they are.
        mix.resize(w.samples.size());
        // The gains are about 0.71, 0.61, 0.53 and 0.43. They add up to 2.28, so the layers could
        // overshoot full scale if all peaked at once; only the real sum shows whether they do.
        const double gain = std::sqrt(volumes[i] / 255.0);
        for (size_t k = 0; k < w.samples.size(); ++k)
            mix[k] += w.samples[k] / 32768.0 * gain;
    }
    // An index into single samples, not frames: the left and right outputs can overload
    // independently.
    size_t loudest = 0;
    for (size_t k = 0; k < mix.size(); ++k) {
        if (std::fabs(mix[k]) > std::fabs(mix[loudest]))
            loudest = k;
    }
    const Wav chime = ReadWav("無題.wav");
    ASSERT_FALSE(chime.samples.empty());
    double chimePeak = 0;
    for (int16_t s : chime.samples)
        chimePeak = std::max(chimePeak, std::fabs(s / 32768.0));
    // The peaks are added as magnitudes, as if both had the same sign. The chime's gain at volume
    // 64 is about 0.5.
    const double peak = std::fabs(mix[loudest]) + chimePeak * std::sqrt(64 / 255.0);
    EXPECT_LT(peak, 1.0);
    // -3 dB is about 0.71, so the peak has to lie between 0.71 and 1: loud enough, but without
    // clipping.
    EXPECT_GT(20 * std::log10(peak), -3.0) << "the loudest moment should come near full scale";
}

// -------------------------------------------------------------------- font

// The characters of a UTF-8 string.
std::set<char32_t> Characters(const std::string& text) {
    std::set<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = text[i];
        // The lead byte tells how many bytes follow: none below 0x80, one below 0xE0, two below
        // 0xF0, otherwise three.
        const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        // The mask keeps the lead byte's payload bits. For "ひ", E3 81 B2, extra is 2 and the mask
        // 0x0F, leaving 3; adding six bits from each following byte gives 0xC1 and then 0x3072.
        // The bound in the loop stops a cut-off last character from reading past the text.
        char32_t code = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra && i + size_t(k) < text.size(); ++k)
            code = code << 6 | (text[i + size_t(k)] & 0x3F);
        out.insert(code);
        i += size_t(extra) + 1;
    }
    return out;
}

// String literals with text beyond ASCII in the game's sources: what the
// game may draw. File names ("data\...") are opened, not drawn.
std::set<std::string> GameTexts() {
    std::set<std::string> texts;
    const std::filesystem::path root = NIGHTGLAZE_SOURCE_DIR;
    for (const char* folder :
         {"app", "core", "input", "ui", "audio", "settings", "play", "sky", "tips"}) {
        // Iterating over a folder that does not exist would throw, so it is skipped.
        if (!std::filesystem::exists(root / folder))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h")
                continue;
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line)) {
                // The scan starts afresh on each line, so a literal is seen only if it opens and
                // closes on the same line.
                bool inString = false;
                std::string literal;
                for (size_t i = 0; i < line.size(); ++i) {
                    const char c = line[i];
                    // Two slashes end the line only outside a string; inside one they are part of
                    // the text.
                    if (!inString && c == '/' && i + 1 < line.size() && line[i + 1] == '/')
                        break;
                    if (!inString && c == '\'' && i + 2 < line.size()) {
                        // Skips to the closing quote, and the loop's own step moves past it.
                        // Without this, a constant holding a double quote would seem to open a
                        // string and turn the rest of the line inside out.
                        i += line[i + 1] == '\\' ? 3 : 2;  // a character constant
                        continue;
                    }
                    if (c == '"') {
                        // Judged at the closing quote, when the literal is complete. Any byte with
                        // its top bit set belongs to a character beyond ASCII.
                        if (inString && literal.rfind("data\\", 0) != 0 &&
                            std::any_of(literal.begin(), literal.end(),
                                        [](char ch) { return ch & 0x80; })) {
                            texts.insert(literal);
                        }
                        inString = !inString;
                        literal.clear();
                    } else if (inString && c == '\\' && i + 1 < line.size()) {
                        // An escaped quote joins the literal instead of ending it, and a doubled
                        // backslash becomes one, so a file name written with "data\\" in the
                        // source matches the prefix test above.
                        literal += line[++i] == '"' ? '"' : '\\';
                    } else if (inString) {
                        literal += c;
                    }
                }
            }
        }
    }
    return texts;
}

// The texts the font is made for: the lines of tools/assets/texts.txt
// (lines starting with '#' are comments), and the game's own texts and
// their translations in every catalogue.
std::vector<std::string> FontTexts() {
    std::vector<std::string> texts;
    std::ifstream in(std::filesystem::path(NIGHTGLAZE_SOURCE_DIR) / "tools/assets/texts.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] != '#')
            texts.push_back(line);
    }
    const i18n::CatalogueLanguage* languages = i18n::CompiledLanguages();
    for (int l = 0; l < i18n::CompiledLanguageCount(); ++l) {
        for (int i = 0; i < languages[l].count; ++i) {
            // Both sides are needed: a text without a translation in use is drawn as its source.
            // The same source may come in once for each language, which does no harm.
            texts.emplace_back(languages[l].entries[i].source);
            texts.emplace_back(languages[l].entries[i].text);
        }
    }
    return texts;
}

TEST(AssetFont, FaceAndCoverage) {
    if (!test::os::HostProgramsRun())
        GTEST_SKIP() << "fontconfig's fc-query reads the font on the build machine; the font is "
                        "the same file on every system";
    // The tool prints the family on the first line and the covered characters after it; the
    // doubled backslashes hand it the escape to expand itself.
    const std::string query = test::os::RunProgram({"fc-query", "-f", "%{family}\\n%{charset}\\n",
                                                    "data/cinecaption227.ttf"})
                                  .out;
    const size_t newline = query.find('\n');
    // If the tool printed nothing there is no newline, and the substr calls below would work from
    // a meaningless position.
    ASSERT_NE(newline, std::string::npos) << "fc-query cannot read the font";
    EXPECT_EQ(query.substr(0, newline), "しねきゃぷしょん");

    std::set<char32_t> covered;
    const std::string charset = query.substr(newline + 1);
    for (size_t at = 0; at < charset.size();) {
        // The list is hexadecimal ranges parted by spaces, such as "20-7e 3042". The first covers
        // 95 characters and the second, having no dash, just one. The final newline also ends a
        // piece, and empty pieces are passed over.
        size_t end = charset.find_first_of(" \n", at);
        if (end == std::string::npos)
            end = charset.size();
        const std::string range = charset.substr(at, end - at);
        if (!range.empty()) {
            const size_t dash = range.find('-');
            const char32_t lo = char32_t(std::stoul(range.substr(0, dash), nullptr, 16));
            const char32_t hi = dash == std::string::npos
                                    ? lo
                                    : char32_t(std::stoul(range.substr(dash + 1), nullptr, 16));
            for (char32_t c = lo; c <= hi; ++c)
                covered.insert(c);
        }
        at = end + 1;
    }

    // The font is cut down to the texts listed for it and the catalogues';
    // every text of the sources must be among them, and every one of them
    // must be covered.
    std::vector<std::string> texts = FontTexts();
    ASSERT_FALSE(texts.empty()) << "no texts in tools/assets/texts.txt";
    // Taken before the ASCII line is added below, so it holds only texts that really are listed.
    const std::set<std::string> listed(texts.begin(), texts.end());
    for (const std::string& text : GameTexts()) {
        // The whole literal has to match a listed text; having all its characters covered by other
        // texts is not enough.
        EXPECT_TRUE(listed.count(text))
            << "\"" << text << "\" is in neither a catalogue nor tools/assets/texts.txt";
    }
    std::string ascii;
    // Space to tilde, the 95 printable characters. Text in plain ASCII is not gathered by
    // GameTexts, so all of it is required here.
    for (char c = 0x20; c < 0x7F; ++c)
        ascii += c;
    texts.push_back(ascii);
    for (const std::string& text : texts) {
        for (char32_t c : Characters(text)) {
            EXPECT_TRUE(covered.count(c))
                << "U+" << std::hex << uint32_t(c) << " of \"" << text << "\"";
        }
    }
    EXPECT_TRUE(std::filesystem::exists("data/cinecaption227-LICENSE.txt"));
}

}  // namespace
