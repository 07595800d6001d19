// The music: a title lullaby, and the four layers of the play music, one
// arrangement in A minor at 90 beats a minute over eight bars
// (F G Em Am | Dm G7 Am E). Layer 1 is the ground that always plays (pad
// and bass); layer 2 adds a glass arpeggio, layer 3 a soft pulse and
// layer 4 an urgent high ostinato. Every layer follows the same chords, so
// any mix of them is the same piece.
//
// Levels. The kit plays a volume v at a gain of sqrt(v / 255). At the
// default music volume, 128, with the nearest star at the viewer, the
// layers play at 128, 96, 71 and 47: their sum is levelled to peak at
// kMusicPeak, which leaves room for an effect (volume 64) on top without
// passing full scale.
#include "tools/assets/Music.h"

#include <algorithm>
#include <cmath>

#include "platform/encoder/VorbisEncoder.h"
#include "tools/assets/Files.h"
#include "tools/assets/Synth.h"

namespace assets {

namespace {

constexpr float kMusicPeak = 0.62f;   // the loudest play mix at the defaults
constexpr float kEffectPeak = 0.50f;  // the swallow chime in its file

float Gain(int volume) {
    return std::sqrt(float(volume) / 255.f);
}

struct Chord {
    int bass;
    int voicing[4];
};

// F G Em Am | Dm G7 Am E, voiced close around middle C.
constexpr Chord kPlayChords[8] = {
    {41, {53, 57, 60, 64}}, {43, {55, 59, 62, 64}}, {40, {52, 55, 59, 62}}, {45, {57, 60, 64, 67}},
    {38, {53, 57, 60, 64}}, {43, {53, 55, 59, 62}}, {45, {52, 57, 60, 64}}, {40, {52, 56, 59, 64}},
};

constexpr double kPlayBeat = 60.0 / 90;
constexpr double kPlayBar = kPlayBeat * 4;

std::vector<Track> PlayLayers() {
    const size_t frames = Seconds(kPlayBar * 8);
    std::vector<Track> layers(4, Track(frames, true));
    Track& ground = layers[0];
    Track& arpeggio = layers[1];
    Track& pulse = layers[2];
    Track& urgent = layers[3];
    for (int bar = 0; bar < 8; ++bar) {
        const Chord& chord = kPlayChords[bar];
        const double t0 = bar * kPlayBar;
        for (int i = 0; i < 4; ++i) {
            Pad(ground, t0, kPlayBar - 0.35, chord.voicing[i], 0.16f, -0.3f + 0.2f * i);
        }
        Bass(ground, t0, kPlayBar * 0.55, chord.bass, 0.34f);
        Bass(ground, t0 + kPlayBeat * 2.5, kPlayBeat * 1.2, chord.bass + 12, 0.16f);

        // Eighths up and down the chord, an octave above the pad.
        const int tones[5] = {chord.voicing[0] + 12, chord.voicing[1] + 12, chord.voicing[2] + 12,
                              chord.voicing[3] + 12, chord.voicing[0] + 24};
        const int order[8] = {0, 1, 2, 3, 4, 3, 2, 1};
        for (int step = 0; step < 8; ++step) {
            const float accent = step % 4 == 0 ? 1.f : 0.78f;
            const double at = step * kPlayBeat / 2;
            Glass(arpeggio, t0 + at, tones[order[step]], 0.26f * accent, step % 2 ? 0.35f : -0.35f,
                  0.4, kPlayBar - at - 0.05);
        }

        // A heartbeat: kicks on one and three, a pushed kick before the
        // next bar, brushed sixteenths and a staccato bass in eighths.
        for (double beat : {0.0, 2.0, 3.5})
            Kick(pulse, t0 + beat * kPlayBeat, beat == 3.5 ? 0.5f : 0.8f);
        for (int step = 0; step < 16; ++step) {
            const float accent = step % 4 == 2 ? 1.f : (step % 2 ? 0.45f : 0.65f);
            Shaker(pulse, t0 + step * kPlayBeat / 4, 0.55f * accent, step % 2 ? 0.4f : -0.2f,
                   uint32_t(bar * 16 + step + 1));
        }
        for (int step = 0; step < 8; ++step) {
            const int note = chord.bass + 12 + (step % 4 == 3 ? 7 : 0);
            Bass(pulse, t0 + step * kPlayBeat / 2, kPlayBeat * 0.22, note, step % 2 ? 0.2f : 0.3f);
        }

        // Sixteenths high above: the top of the chord falling to its root
        // and back, the last beat climbing.
        const int high[4] = {chord.voicing[0] + 24, chord.voicing[1] + 24, chord.voicing[2] + 24,
                             chord.voicing[3] + 24};
        const int figure[16] = {3, 2, 1, 2, 3, 2, 1, 2, 3, 2, 0, 2, 0, 1, 2, 3};
        for (int step = 0; step < 16; ++step) {
            const float accent = step % 4 == 0 ? 1.f : 0.7f;
            Lead(urgent, t0 + step * kPlayBeat / 4, kPlayBeat / 4 * 0.55, high[figure[step]],
                 0.3f * accent, step % 2 ? 0.3f : -0.3f);
        }
    }
    Reverb(ground, 0.9f, 0.85f);
    Reverb(arpeggio, 1.0f, 0.8f);
    Reverb(pulse, 0.35f, 0.5f);
    Reverb(urgent, 0.6f, 0.6f);
    return layers;
}

std::vector<Track> Levelled(std::vector<Track> layers) {
    // The loudest moment: all four layers together at their levels for a
    // star at the viewer.
    const int volumes[4] = {128, 96, 71, 47};
    Track mix(layers[0].Frames(), true);
    for (int i = 0; i < 4; ++i)
        mix.Mix(layers[size_t(i)], Gain(volumes[i]));
    const float k = kMusicPeak / mix.Peak();
    for (Track& layer : layers)
        layer.Scale(k);
    return layers;
}

constexpr double kThemeBeat = 60.0 / 72;
constexpr double kThemeBar = kThemeBeat * 4;

Track Theme() {
    // A lullaby in C: C Am F G | C Em F G, a music box over a soft pad.
    constexpr Chord chords[8] = {
        {36, {52, 55, 60, 64}}, {45, {52, 57, 60, 64}}, {41, {53, 57, 60, 65}},
        {43, {55, 59, 62, 65}}, {36, {52, 55, 60, 64}}, {40, {52, 55, 59, 64}},
        {41, {53, 57, 60, 65}}, {43, {55, 59, 62, 67}},
    };
    struct Note {
        int midi;
        double beats;
    };
    const std::vector<Note> melody[8] = {
        {{76, 1}, {79, 1}, {84, 2}},          {{83, 1}, {81, 1}, {76, 2}},
        {{77, 1}, {81, 1}, {84, 1}, {81, 1}}, {{79, 3}, {74, 1}},
        {{76, 1}, {79, 1}, {84, 1}, {88, 1}}, {{86, 1}, {83, 1}, {79, 2}},
        {{81, 1}, {84, 1}, {77, 1}, {81, 1}}, {{79, 2}, {77, 1}, {74, 1}},
    };
    Track theme(Seconds(kThemeBar * 8), true);
    for (int bar = 0; bar < 8; ++bar) {
        const double t0 = bar * kThemeBar;
        const Chord& chord = chords[bar];
        for (int i = 0; i < 4; ++i)
            Pad(theme, t0, kThemeBar - 0.35, chord.voicing[i], 0.11f, -0.3f + 0.2f * i);
        Bass(theme, t0, kThemeBar * 0.7, chord.bass, 0.26f);
        double beat = 0;
        for (const Note& n : melody[bar]) {
            Bell(theme, t0 + beat * kThemeBeat, n.midi, 0.30f, 0.1f, 0.6 + 0.35 * n.beats);
            beat += n.beats;
        }
        // A quiet harp in eighths, echoing the chord below the melody.
        const int order[8] = {0, 1, 2, 3, 2, 1, 2, 3};
        for (int step = 0; step < 8; ++step) {
            const double at = step * kThemeBeat / 2;
            Glass(theme, t0 + at, chord.voicing[order[step]] + 12, 0.07f, step % 2 ? -0.45f : 0.45f,
                  0.5, kThemeBar - at - 0.05);
        }
    }
    Reverb(theme, 1.0f, 0.9f);
    return theme;
}

Track Chime() {
    // The swallow and the menu hover: a soft glass "ting" on A and E,
    // short, rounded, with nothing sharp in it, since it plays often.
    Track t(Seconds(0.5), false);
    Bell(t, 0, 81, 0.8f, 0, 0.12);
    Bell(t, 0.012, 88, 0.35f, 0, 0.08);
    FadeEnds(t, 0.002, 0.06);
    return t;
}

Track GameOverPhrase() {
    // Bells falling to the tonic over a swelling A minor: the night closes.
    Track t(Seconds(4.2), false);
    const int notes[5] = {76, 74, 72, 71, 69};
    const double times[5] = {0, 0.3, 0.6, 0.9, 1.35};
    for (int i = 0; i < 5; ++i)
        Bell(t, times[i], notes[i], i == 4 ? 0.5f : 0.42f, i % 2 ? 0.25f : -0.25f,
             i == 4 ? 0.9 : 0.5);
    for (int m : {57, 60, 64})
        Pad(t, 0.1, 1.6, m, 0.16f, 0);
    Bass(t, 1.35, 1.2, 45, 0.3f);
    Reverb(t, 1.0f, 0.8f);
    FadeEnds(t, 0.003, 0.6);
    return t;
}

Track CountTone(int midi) {
    Track t(Seconds(0.7), false);
    Tone(t, 0, midi, 0.8f, 0.18);
    FadeEnds(t, 0.003, 0.08);
    return t;
}

SoundFile Stereo(std::string file, const Track& t, uint32_t seed) {
    return {std::move(file), 2, ToPcm(t, 2, seed)};
}
SoundFile Mono(std::string file, const Track& t, uint32_t seed) {
    return {std::move(file), 1, ToPcm(t, 1, seed)};
}

Track Normalised(Track t, float peak) {
    t.Scale(peak / t.Peak());
    return t;
}

}  // namespace

std::vector<SoundFile> MakeSounds() {
    std::vector<SoundFile> out;
    out.reserve(11);  // four layers, the theme, two effects and four tones
    const std::vector<Track> layers = Levelled(PlayLayers());
    const char* names[4] = {"hoshi01.wav", "hoshi02.wav", "hoshi03.wav", "hoshi04.wav"};
    for (int i = 0; i < 4; ++i)
        out.push_back(Stereo(names[i], layers[size_t(i)], uint32_t(11 + i)));

    // The title music sits as loud as the play music's ground and arpeggio
    // together, so leaving the menu for play keeps the level.
    Track theme = Theme();
    Track reference(layers[0].Frames(), true);
    reference.Mix(layers[0], Gain(128));
    reference.Mix(layers[1], Gain(96));
    theme.Scale(std::min(reference.Rms() / (theme.Rms() * Gain(128)), 0.93f / theme.Peak()));
    out.push_back(Stereo("theme.wav", theme, 21));

    out.push_back(Mono("無題.wav", Normalised(Chime(), kEffectPeak), 31));
    out.push_back(Mono("fin.wav", Normalised(GameOverPhrase(), 0.85f), 32));
    const struct {
        const char* file;
        int midi;
    } tones[4] = {{"countDownC4.wav", 60},
                  {"countDownE4.wav", 64},
                  {"countDownG4.wav", 67},
                  {"countDownC5.wav", 72}};
    for (const auto& tone : tones)
        out.push_back(Mono(tone.file, Normalised(CountTone(tone.midi), 0.7f), 33));
    return out;
}

std::string ShippedName(const std::string& file) {
    const size_t dot = file.rfind('.');
    return (dot == std::string::npos ? file : file.substr(0, dot)) + ".ogg";
}

float ShippedQuality(const SoundFile& sound) {
    return sound.channels == 2 ? kMusicQuality : kEffectQuality;
}

bool EncodeSound(const SoundFile& sound, float quality, std::vector<uint8_t>& out) {
    kit::VorbisSettings settings;
    settings.channels = sound.channels;
    settings.rate = kSampleRate;
    settings.quality = quality;
    return kit::EncodeVorbis(sound.samples, settings, out);
}

}  // namespace assets
