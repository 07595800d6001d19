// A small synthesiser for the game's music and effects: a few soft
// instruments, a gentle stereo reverb, and loops that are seamless because
// every note's tail wraps round to the start of the loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace assets {

struct Track {
    std::vector<float> left, right;
    bool loop = false;

    Track(size_t frames, bool looped) : left(frames), right(frames), loop(looped) {}
    size_t Frames() const { return left.size(); }
    // Adds a stereo sample at frame i; a loop wraps, a one-shot drops what
    // falls past its end.
    void Add(size_t i, float l, float r) {
        if (loop)
            i %= left.size();
        if (i >= left.size())
            return;
        left[i] += l;
        right[i] += r;
    }
    void Mix(const Track& other, float gain);
    float Peak() const;
    float Rms() const;
    void Scale(float gain);
};

double NoteHz(double midi);
size_t Seconds(double s);

// Instruments. Times in seconds, pan from -1 (left) to 1 (right).
// A slow-breathing pad of detuned soft harmonics.
void Pad(Track& t, double start, double length, double midi, float gain, float pan);
// A round, soft bass.
void Bass(Track& t, double start, double length, double midi, float gain);
// A glassy pluck, for arpeggios; damped after `length` seconds so that it
// does not ring into the next chord.
void Glass(Track& t, double start, double midi, float gain, float pan, double decay = 0.7,
           double length = 1e9);
// A music-box bell.
void Bell(Track& t, double start, double midi, float gain, float pan, double decay = 1.1);
// A short, bright lead note with a little vibrato.
void Lead(Track& t, double start, double length, double midi, float gain, float pan);
// A soft kick and a brushed shaker.
void Kick(Track& t, double start, float gain);
void Shaker(Track& t, double start, float gain, float pan, uint32_t seed);
// A plain tone with a few harmonics, for signals whose pitch must be exact.
void Tone(Track& t, double start, double midi, float gain, double decay);

// A gentle stereo room. A loop is run through it twice and the second pass
// kept, so the reverb's tail at the end flows into its start.
void Reverb(Track& t, float wet, float size);

// Fades a one-shot's first and last milliseconds so it starts and ends on
// silence.
void FadeEnds(Track& t, double inSeconds, double outSeconds);

// Interleaved 16-bit samples (stereo), or the left channel alone (mono).
std::vector<int16_t> ToPcm(const Track& t, int channels, uint32_t ditherSeed);

}  // namespace assets
