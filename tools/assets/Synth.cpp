/*
 * Renders notes by adding them into a stereo Track, then shapes the sum and turns it into 16-bit
 * samples. An instrument converts its start time to a frame, works out an envelope and a waveform
 * frame by frame, and hands the result to Track::Add, which decides whether a tail wraps or is
 * dropped. Reverb, Scale and FadeEnds rework what the track already holds, so they belong after
 * the notes they should affect, with ToPcm last.
 */
#include "tools/assets/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/assets/Files.h"
#include "tools/assets/Noise.h"

namespace assets {

namespace {

constexpr double kTau = 6.283185307179586;
constexpr int kTableBits = 12;
constexpr int kTableSize = 1 << kTableBits;

// A sine table: fast, and the same numbers everywhere.
const std::array<float, kTableSize + 1>& SineTable() {
    static const std::array<float, kTableSize + 1> table = [] {
        std::array<float, kTableSize + 1> t{};
        // One entry more than a full turn needs, so that interpolation from i = 4095 can read its
        // upper neighbour without wrapping the index.
        for (int i = 0; i <= kTableSize; ++i)
            t[size_t(i)] = float(std::sin(kTau * i / kTableSize));
        return t;
    }();
    return table;
}

// Sine of a phase given in cycles.
inline float Sin(double cycles) {
    // Subtracting the floor leaves the fraction of a turn, for negative phases too: -0.25 becomes
    // 0.75, which is table position 3072.
    const double wrapped = cycles - std::floor(cycles);
    const double pos = wrapped * kTableSize;
    const int i = int(pos);
    const float frac = float(pos - i);
    const auto& t = SineTable();
    return t[size_t(i)] + (t[size_t(i) + 1] - t[size_t(i)]) * frac;
}

// A raised-cosine ramp from 0 to 1 over `length` seconds.
inline float Ramp(double t, double length) {
    // Times before zero give 0, so callers can write 1 - Ramp(s - length, release) and get 1 until
    // the release begins. A zero length acts as a step and does not reach the division.
    if (t <= 0)
        return 0;
    if (t >= length)
        return 1;
    return float(0.5 - 0.5 * std::cos(kTau / 2 * t / length));
}

// Harmonic strengths: the pad falls off fast (soft), the lead slower (bright).
const std::array<float, 10> kPadHarmonics = [] {
    std::array<float, 10> a{};
    // Starts at 1 so that the index is the harmonic number; entry 0 stays zero and is not used.
    for (int h = 1; h < 10; ++h)
        a[size_t(h)] = float(std::pow(h, -1.7));
    return a;
}();
const std::array<float, 10> kLeadHarmonics = [] {
    std::array<float, 10> a{};
    for (int h = 1; h < 10; ++h)
        a[size_t(h)] = float(std::pow(h, -1.35));
    return a;
}();

inline void PanGains(float pan, float& l, float& r) {
    // Pan -1 to 1 becomes an angle from 0 to a quarter turn. The centre gives cos(45°) * sqrt(2) =
    // 1 on both sides, and hard left gives about 1.414 and 0, so the squares of the gains add up
    // to 2 throughout.
    const double a = (double(pan) + 1) * kTau / 8;  // equal power
    l = float(std::cos(a) * std::sqrt(2.0));
    r = float(std::sin(a) * std::sqrt(2.0));
}

}  // namespace

// Stops at the shorter of the two tracks; unlike Add, it does not wrap round, even when this track
// is a loop.
void Track::Mix(const Track& other, float gain) {
    for (size_t i = 0; i < std::min(Frames(), other.Frames()); ++i) {
        left[i] += other.left[i] * gain;
        right[i] += other.right[i] * gain;
    }
}

float Track::Peak() const {
    float peak = 0;
    for (size_t i = 0; i < Frames(); ++i)
        peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    return peak;
}

float Track::Rms() const {
    double sum = 0;
    for (size_t i = 0; i < Frames(); ++i)
        sum += double(left[i]) * left[i] + double(right[i]) * right[i];
    // Both channels count as samples, hence twice the frames. An empty track gives 0 instead of a
    // division by zero.
    return Frames() ? float(std::sqrt(sum / (2.0 * Frames()))) : 0.f;
}

void Track::Scale(float gain) {
    for (float& v : left)
        v *= gain;
    for (float& v : right)
        v *= gain;
}

double NoteHz(double midi) {
    // Note 69 is 440 Hz and 12 steps double it, so 81 is 880 Hz. Fractions are allowed, and Pad
    // uses them for its detuning.
    return 440.0 * std::pow(2.0, (midi - 69) / 12);
}
size_t Seconds(double s) {
    // Rounds to the nearest frame. The result is unsigned, so s must not be negative.
    return size_t(std::llround(s * kSampleRate));
}

void Pad(Track& t, double start, double length, double midi, float gain, float pan) {
    const double attack = 0.7, release = 0.7;
    const size_t begin = Seconds(start), count = Seconds(length + release);
    // Hundredths of a semitone: the three voices play at midi - 0.07, midi and midi + 0.06, and
    // beat slowly against one another.
    const double cents[3] = {-7, 0, 6};
    const float pans[3] = {-0.6f, 0, 0.6f};
    for (int v = 0; v < 3; ++v) {
        const double hz = NoteHz(midi + cents[v] / 100);
        float gl, gr;
        // The voice offsets can push pan out of range, where PanGains would turn a gain negative:
        // 0.8 + 0.6 = 1.4 is held at 1.
        PanGains(std::clamp(pan + pans[v], -1.f, 1.f), gl, gr);
        for (size_t i = 0; i < count; ++i) {
            const double s = double(i) / kSampleRate;
            float env = Ramp(s, attack);
            if (s > length)
                env *= 1 - Ramp(s - length, release);
            // A slow swell keeps the held chord breathing.
            env *= 0.88f + 0.12f * Sin(s * 0.23 + v * 0.31);
            const double phase = hz * s;
            float x = 0;
            for (int h = 1; h <= 6; ++h)
                x += Sin(phase * h + 0.13 * h * v) * kPadHarmonics[h];
            const float y = x * env * gain / 3;
            t.Add(begin + i, y * gl, y * gr);
        }
    }
}

void Bass(Track& t, double start, double length, double midi, float gain) {
    const double hz = NoteHz(midi), release = 0.35;
    const size_t begin = Seconds(start), count = Seconds(length + release);
    for (size_t i = 0; i < count; ++i) {
        const double s = double(i) / kSampleRate;
        // A 30 ms rise, then a level that sinks from 1 towards 0.7 while the note is held, so the
        // start is slightly stressed.
        float env = Ramp(s, 0.03) * (0.7f + 0.3f * float(std::exp(-s * 2.5)));
        if (s > length)
            env *= 1 - Ramp(s - length, release);
        const double p = hz * s;
        const float x = Sin(p) + 0.22f * Sin(2 * p) + 0.07f * Sin(3 * p);
        t.Add(begin + i, x * env * gain, x * env * gain);
    }
}

void Glass(Track& t, double start, double midi, float gain, float pan, double decay,
           double length) {
    const double hz = NoteHz(midi), damp = 0.08;
    // The note lasts four decay times unless the damping ends it sooner. With decay 0.7 that is
    // 2.8 s; a length of 0.5 cuts it to 0.58 s.
    const double ring = std::min(decay * 4, length + damp);
    const size_t begin = Seconds(start), count = Seconds(ring);
    float gl, gr;
    PanGains(pan, gl, gr);
    for (size_t i = 0; i < count; ++i) {
        const double s = double(i) / kSampleRate;
        float env = Ramp(s, 0.004) * float(std::exp(-s / decay));
        // Two closing ramps, one over the last fifth of the ring and one after `length`, so the
        // note reaches silence whichever limit set its duration.
        env *= (1 - Ramp(s - ring * 0.8, ring * 0.2)) * (1 - Ramp(s - length, damp));
        // A sine at twice the pitch bends the phase, by up to about 0.41 cycles at the start. The
        // depth dies away within a fraction of a second, leaving nearly a plain sine.
        const double index = 1.3 * std::exp(-s * 7);
        const float x = Sin(hz * s + index * Sin(2 * hz * s) / kTau * 2);
        const float y = x * env * gain;
        t.Add(begin + i, y * gl, y * gr);
    }
}

void Bell(Track& t, double start, double midi, float gain, float pan, double decay) {
    const double hz = NoteHz(midi);
    const double length = decay * 4;
    const size_t begin = Seconds(start), count = Seconds(length);
    float gl, gr;
    PanGains(pan, gl, gr);
    for (size_t i = 0; i < count; ++i) {
        const double s = double(i) / kSampleRate;
        // After four decay times the exponential is still near 0.018; this ramp over the last
        // fifth brings it to zero and avoids a click.
        const float tail = 1 - Ramp(s - length * 0.8, length * 0.2);
        const float body = Ramp(s, 0.003) * float(std::exp(-s / decay)) * tail;
        const float shine = Ramp(s, 0.002) * float(std::exp(-s / (decay * 0.25))) * tail;
        // A music box: the fundamental, a soft octave and a faint inharmonic
        // shimmer that dies quickly.
        const float x =
            body * (Sin(hz * s) + 0.18f * Sin(2 * hz * s)) + shine * 0.22f * Sin(hz * 4.2 * s);
        const float y = x * gain;
        t.Add(begin + i, y * gl, y * gr);
    }
}

void Lead(Track& t, double start, double length, double midi, float gain, float pan) {
    const double hz = NoteHz(midi), release = 0.09;
    const size_t begin = Seconds(start), count = Seconds(length + release);
    float gl, gr;
    PanGains(pan, gl, gr);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        const double s = double(i) / kSampleRate;
        float env = Ramp(s, 0.008) * (0.75f + 0.25f * float(std::exp(-s * 12)));
        if (s > length)
            env *= 1 - Ramp(s - length, release);
        // Swings the pitch by 0.4 percent, 5.5 times a second, fading in over the first 0.12 s.
        const double vibrato = 1 + 0.004 * Ramp(s, 0.12) * Sin(5.5 * s);
        // The pitch changes from frame to frame, so the phase is summed up. Multiplying the
        // current pitch by s would make the swing grow with time.
        phase += hz * vibrato / kSampleRate;
        float x = 0;
        for (int h = 1; h <= 9; ++h)
            x += Sin(phase * h) * kLeadHarmonics[h];
        const float y = x * env * gain;
        t.Add(begin + i, y * gl, y * gr);
    }
}

void Kick(Track& t, double start, float gain) {
    const size_t begin = Seconds(start), count = Seconds(0.45);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        const double s = double(i) / kSampleRate;
        // The pitch drops from 116 Hz towards 46 Hz, which makes the thump; the phase is summed
        // for the same reason as in Lead.
        const double hz = 46 + 70 * std::exp(-s * 30);
        phase += hz / kSampleRate;
        // The closing ramp runs from 0.35 to 0.45 s, just where the rendered frames end. Change it
        // together with `count`.
        const float env = Ramp(s, 0.002) * float(std::exp(-s * 7)) * (1 - Ramp(s - 0.35, 0.1));
        const float y = Sin(phase) * env * gain;
        t.Add(begin + i, y, y);
    }
}

void Shaker(Track& t, double start, float gain, float pan, uint32_t seed) {
    const size_t begin = Seconds(start), count = Seconds(0.12);
    // A generator of its own, so a hit depends on its seed alone and not on what was rendered
    // before it.
    Random random(seed);
    float gl, gr;
    PanGains(pan, gl, gr);
    float previous = 0, lowpassed = 0;
    for (size_t i = 0; i < count; ++i) {
        const double s = double(i) / kSampleRate;
        const float noise = random.Uniform() * 2 - 1;
        // Differencing removes the low rumble; a gentle low-pass then takes
        // the hiss off the top, leaving a soft brush.
        const float high = noise - previous;
        previous = noise;
        lowpassed += (high - lowpassed) * 0.45f;
        const float env = Ramp(s, 0.006) * float(std::exp(-s * 38)) * (1 - Ramp(s - 0.1, 0.02));
        const float y = lowpassed * env * gain;
        t.Add(begin + i, y * gl, y * gr);
    }
}

void Tone(Track& t, double start, double midi, float gain, double decay) {
    const double hz = NoteHz(midi);
    const double length = decay * 4;
    const size_t begin = Seconds(start), count = Seconds(length);
    for (size_t i = 0; i < count; ++i) {
        const double s = double(i) / kSampleRate;
        const float env = Ramp(s, 0.006) * float(std::exp(-s / decay));
        // Phase comes straight from time, with no detuning or vibrato, and the overtones are whole
        // multiples of it.
        const double p = hz * s;
        const float x = Sin(p) + 0.22f * Sin(2 * p) * float(std::exp(-s * 6)) + 0.06f * Sin(3 * p);
        const float y = x * env * gain;
        t.Add(begin + i, y, y);
    }
}

namespace {

// A feedback delay: what goes in comes out line.size() frames later, and a softened part of it
// goes round again. The line must not be empty, because pos is taken modulo its size.
struct Comb {
    std::vector<float> line;
    size_t pos = 0;
    float store = 0;
    float Run(float in, float feedback, float damp) {
        const float out = line[pos];
        // A one-pole low-pass inside the feedback: at damp 0.35 it takes 65 percent of the new
        // value and 35 of the old, so high tones die sooner than low ones.
        store = out * (1 - damp) + store * damp;
        line[pos] = in + store * feedback;
        pos = (pos + 1) % line.size();
        return out;
    }
};

// Run in series after the combs, these smear their separate echoes into a denser tail.
struct AllPass {
    std::vector<float> line;
    size_t pos = 0;
    float Run(float in) {
        const float delayed = line[pos];
        const float out = delayed - in;
        line[pos] = in + delayed * 0.5f;
        pos = (pos + 1) % line.size();
        return out;
    }
};

struct Room {
    std::vector<Comb> combs;
    std::vector<AllPass> passes;
    // Delay lengths in frames. `spread` lengthens every line, so 1116 becomes 1139 with a spread
    // of 23, and two rooms fed the same input sound different.
    explicit Room(int spread) {
        for (int n : {1116, 1188, 1277, 1356, 1422, 1491})
            combs.push_back({std::vector<float>(size_t(n + spread))});
        for (int n : {556, 441, 341})
            passes.push_back({std::vector<float>(size_t(n + spread))});
    }
    float Run(float in, float feedback, float damp) {
        float sum = 0;
        for (Comb& c : combs)
            sum += c.Run(in, feedback, damp);
        for (AllPass& a : passes)
            sum = a.Run(sum);
        return sum;
    }
};

}  // namespace

void Reverb(Track& t, float wet, float size) {
    Room left(0), right(23);
    // Size 0 to 1 gives a feedback of 0.70 to 0.96. It has to stay below 1, or the echoes would
    // not die away.
    const float feedback = 0.70f + 0.26f * size, damp = 0.35f;
    const size_t n = t.Frames();
    const int passes = t.loop ? 2 : 1;
    std::vector<float> outL(n), outR(n);
    for (int pass = 0; pass < passes; ++pass) {
        for (size_t i = 0; i < n; ++i) {
            const float in = (t.left[i] + t.right[i]) * 0.5f * 0.06f;
            // Assigned, not added, so a second pass replaces the first while the rooms keep their
            // echoes. The track itself stays untouched until both passes have read it.
            outL[i] = left.Run(in, feedback, damp);
            outR[i] = right.Run(in, feedback, damp);
        }
    }
    for (size_t i = 0; i < n; ++i) {
        t.left[i] += outL[i] * wet;
        t.right[i] += outR[i] * wet;
    }
}

void FadeEnds(Track& t, double inSeconds, double outSeconds) {
    const size_t n = t.Frames(), in = Seconds(inSeconds), out = Seconds(outSeconds);
    for (size_t i = 0; i < n; ++i) {
        float k = 1;
        if (i < in)
            k *= Ramp(double(i) / kSampleRate, inSeconds);
        // Written as a sum because n - out would wrap round when the fade is longer than the
        // track. The last frame gets Ramp(0) = 0, and overlapping fades multiply.
        if (i + out >= n)
            k *= Ramp(double(n - 1 - i) / kSampleRate, outSeconds);
        t.left[i] *= k;
        t.right[i] *= k;
    }
}

std::vector<int16_t> ToPcm(const Track& t, int channels, uint32_t ditherSeed) {
    Random random(ditherSeed);
    std::vector<int16_t> out;
    out.reserve(t.Frames() * size_t(channels));
    auto convert = [&](float v) {
        // Triangular dither of one step: quiet fades stay smooth.
        const float dither = random.Uniform() - random.Uniform();
        // Below about three steps (1e-4 * 32767 = 3.3) no dither is added, so digital silence
        // stays exactly zero.
        if (std::fabs(v) < 1e-4f)
            return int16_t(std::lround(double(v) * 32767.0));
        const long s = std::lround(double(v) * 32767.0 + dither);
        // Peaks beyond full scale are clipped, not wrapped: 1.2 would be 39320 and becomes 32767.
        return int16_t(std::clamp(s, -32767L, 32767L));
    };
    for (size_t i = 0; i < t.Frames(); ++i) {
        if (channels == 2) {
            out.push_back(convert(t.left[i]));
            out.push_back(convert(t.right[i]));
        } else {
            // The average of both channels; any channel count other than 2 ends up here, with one
            // sample per frame.
            out.push_back(convert((t.left[i] + t.right[i]) * 0.5f));
        }
    }
    return out;
}

}  // namespace assets
