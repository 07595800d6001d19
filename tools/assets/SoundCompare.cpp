/*
 * Scales both sounds to full scale 1.0 and takes their difference as the coding noise, then draws
 * every figure from those three signals. Level and window noise come from mean power in the time
 * domain, spectrum and band noise from Fft by way of BandPowers, and the seam from the first and
 * last frames. Nothing is kept between calls.
 */
#include "tools/assets/SoundCompare.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace assets {

namespace {

constexpr int kRate = 44100;
// Must stay a power of two for Fft. At 44100 Hz the bins lie about 10.8 Hz apart, so the lowest
// band, 50 to 63 Hz, holds just bin 5.
constexpr size_t kFft = 4096;

// For power ratios, hence 10 and not 20. The floor turns a zero ratio into -300 dB instead of
// minus infinity.
double Db(double ratio) {
    return 10 * std::log10(std::max(ratio, 1e-30));
}

// In place, radix 2, unscaled; the size must be a power of two.
void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // j counts in bit-reversed order: for n = 8, i = 1, 2, 3 gives j = 4, 2, 6. Swapping only when
    // i < j keeps a pair from being swapped back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2 * std::numbers::pi / double(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1);
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// The average power in each third-octave band from 50 Hz to 16 kHz, over
// Hann windows overlapping by half, both channels summed.
std::vector<double> BandPowers(const std::vector<double>& x) {
    std::vector<double> bins(kFft / 2, 0);
    const size_t frames = x.size() / 2;
    std::vector<std::complex<double>> a(kFft);
    for (int c = 0; c < 2; ++c) {
        for (size_t at = 0; at + kFft <= frames; at += kFft / 2) {
            for (size_t i = 0; i < kFft; ++i) {
                const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / kFft);
                a[i] = x[(at + i) * 2 + size_t(c)] * hann;
            }
            Fft(a);
            for (size_t k = 0; k < kFft / 2; ++k)
                bins[k] += std::norm(a[k]);
        }
    }
    std::vector<double> bands;
    // The last band starts at 12800 Hz and is cut off at 16000.
    for (double low = 50; low < 16000; low *= std::pow(2.0, 1.0 / 3)) {
        const double high = std::min(low * std::pow(2.0, 1.0 / 3), 16000.0);
        double sum = 0;
        for (size_t k = 0; k < kFft / 2; ++k) {
            const double hz = double(k) * kRate / kFft;
            if (hz >= low && hz < high)
                sum += bins[k];
        }
        bands.push_back(sum);
    }
    return bands;
}

}  // namespace

SoundComparison Compare(const std::vector<int16_t>& original, const std::vector<int16_t>& decoded) {
    SoundComparison r;
    const size_t n = std::min(original.size(), decoded.size()) / 2 * 2;
    // Two whole frames at least, so that there is a step to measure below.
    if (n < 4)
        return r;
    std::vector<double> a(n), b(n), e(n);
    for (size_t i = 0; i < n; ++i) {
        a[i] = original[i] / 32768.0;
        b[i] = decoded[i] / 32768.0;
        e[i] = b[i] - a[i];
    }
    const size_t frames = n / 2;

    const auto power = [&](const std::vector<double>& x, size_t from, size_t to) {
        double sum = 0;
        for (size_t i = from * 2; i < to * 2; ++i)
            sum += x[i] * x[i];
        return sum / double((to - from) * 2);
    };
    for (size_t at = 0; at < frames; at += kRate) {
        const size_t to = std::min(frames, at + kRate);
        const double p = power(a, at, to);
        // Also keeps a silent window, where p is 0, out of the division.
        if (Db(p) > -60)
            r.levelDb = std::max(r.levelDb, std::fabs(Db(power(b, at, to) / p)));
    }
    // Noise figures are normally negative, so the default of 0 would win every max.
    r.windowNoiseDb = -200;
    for (size_t at = 0; at + kRate / 10 <= frames; at += kRate / 10) {
        const double p = power(a, at, at + kRate / 10);
        if (Db(p) > -50)
            r.windowNoiseDb = std::max(r.windowNoiseDb, Db(power(e, at, at + kRate / 10) / p));
    }

    const std::vector<double> pa = BandPowers(a), pb = BandPowers(b), pe = BandPowers(e);
    const double loudest = *std::max_element(pa.begin(), pa.end());
    r.bandNoiseDb = -200;
    for (size_t k = 0; k < pa.size(); ++k) {
        if (Db(pa[k] / loudest) < -50)
            continue;
        if (std::fabs(Db(pb[k] / pa[k])) > r.spectrumDb) {
            r.spectrumDb = std::fabs(Db(pb[k] / pa[k]));
            // Repeats the band edges of BandPowers: k = 3 gives 100 Hz. Change both together.
            r.spectrumHz = 50 * std::pow(2.0, double(k) / 3);
        }
        r.bandNoiseDb = std::max(r.bandNoiseDb, Db(pe[k] / pa[k]));
    }

    std::vector<double> steps;
    steps.reserve(n);
    // Two samples back is the same channel, one frame earlier.
    for (size_t i = 2; i < n; ++i)
        steps.push_back(std::fabs(a[i] - a[i - 2]));
    // With 10000 steps this is index 9990, leaving nine after it. nth_element reorders steps, so
    // their time order is lost.
    const auto at = steps.begin() + std::ptrdiff_t(steps.size() * 999 / 1000);
    std::nth_element(steps.begin(), at, steps.end());
    r.usualStep = *at;
    for (size_t c = 0; c < 2; ++c) {
        r.seamStep = std::max(r.seamStep, std::fabs(b[c] - b[n - 2 + c]));
        r.originalSeamStep = std::max(r.originalSeamStep, std::fabs(a[c] - a[n - 2 + c]));
    }
    return r;
}

}  // namespace assets
