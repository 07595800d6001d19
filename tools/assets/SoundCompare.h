// How far a decoded sound is from the samples it was encoded from, in the
// figures the shipped quality was chosen by (the README's table): the
// level second by second, the spectrum up to 16 kHz, the coding noise
// against the signal band by band and in the worst tenth of a second, and
// the seam where a loop comes round.
#pragma once

#include <cstdint>
#include <vector>

namespace assets {

struct SoundComparison {
    // The largest difference in level over a one-second window, in dB
    // (windows below -60 dBFS are left out).
    double levelDb = 0;
    // The largest difference in the average power spectrum over third-octave
    // bands from 50 Hz to 16 kHz, in dB (bands 50 dB below the loudest band
    // are left out: there is nothing in them to hear).
    double spectrumDb = 0;
    double spectrumHz = 0;  // the lower edge of that band
    // The coding noise (decoded minus original) against the signal: in the
    // worst of those bands, and in the worst 100 ms window that is not quiet.
    double bandNoiseDb = 0;
    double windowNoiseDb = 0;
    // The step from the last sample to the first, as a loop plays it, and
    // the original's own step there, in full scale.
    double seamStep = 0;
    double originalSeamStep = 0;
    // The largest step between two neighbouring samples that the original
    // takes anywhere but once in a thousand.
    double usualStep = 0;
};

// `original` and `decoded` are interleaved stereo at 44.1 kHz of the same
// length.
SoundComparison Compare(const std::vector<int16_t>& original, const std::vector<int16_t>& decoded);

}  // namespace assets
