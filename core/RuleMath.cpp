#include "core/RuleMath.h"

#include <cmath>

namespace rules {

namespace {

// π/2 in three parts: the first two have 33 significant bits, so that k times
// each is exact for |k| < 2^20, and the reduction below loses nothing for
// arguments up to some 800 000 radians, far beyond any angle of the rules.
constexpr double kPiOver2Part1 = 0x1.921fb544p+0;
constexpr double kPiOver2Part2 = 0x1.0b4611a6p-34;
constexpr double kPiOver2Part3 = 0x1.3198a2e037073p-69;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// Adding and subtracting 1.5 * 2^52 rounds a double to an integer.
constexpr double kRoundToInteger = 0x1.8p52;

// π and π/2 as the double nearest and the rest.
constexpr double kPiHi = 0x1.921fb54442d18p+1;
constexpr double kPiLo = 0x1.1a62633145c07p-53;
constexpr double kPiOver2Hi = 0x1.921fb54442d18p+0;
constexpr double kPiOver2Lo = 0x1.1a62633145c07p-54;
constexpr double kPiOver4 = 0x1.921fb54442d18p-1;
constexpr double kThreePiOver4 = 0x1.2d97c7f3321d2p+1;

// atan(i / 8) for i = 0 to 8, as the double nearest and the rest.
constexpr double kAtanHi[9] = {
    0.0,
    0x1.fd5ba9aac2f6ep-4,
    0x1.f5b75f92c80ddp-3,
    0x1.6f61941e4def1p-2,
    0x1.dac670561bb4fp-2,
    0x1.1e00babdefeb4p-1,
    0x1.4978fa3269ee1p-1,
    0x1.700a7c5784634p-1,
    0x1.921fb54442d18p-1,
};
constexpr double kAtanLo[9] = {
    0.0,
    -0x1.cd37686760c17p-59,
    0x1.8ab6e3cf7afbdp-57,
    -0x1.c63aae6f6e918p-56,
    0x1.a2b7f222f65e2p-56,
    -0x1.928df287a668fp-58,
    0x1.2419a87f2a458p-56,
    -0x1.8c34d25aadef6p-56,
    0x1.1a62633145c07p-55,
};

// sin and cos of r + rr, |r| <= π/4 and rr a rounding error of r, by their
// Taylor series in Horner's order: the first term left out is below 2^-60 of
// the result.
double SinKernel(double r, double rr) {
    const double z = r * r;
    const double tail =
        -1.0 / 6 +
        z * (1.0 / 120 + z * (-1.0 / 5040 +
                              z * (1.0 / 362880 + z * (-1.0 / 39916800 +
                                                       z * (1.0 / 6227020800 +
                                                            z * (-1.0 / 1307674368000 +
                                                                 z * (1.0 / 355687428096000)))))));
    return r + (rr + r * z * tail);
}

double CosKernel(double r, double rr) {
    const double z = r * r;
    const double tail =
        1.0 / 24 +
        z * (-1.0 / 720 +
             z * (1.0 / 40320 +
                  z * (-1.0 / 3628800 +
                       z * (1.0 / 479001600 +
                            z * (-1.0 / 87178291200 +
                                 z * (1.0 / 20922789888000 + z * (-1.0 / 6402373705728000)))))));
    // 1 - z/2 rounds; the rounding error is taken back exactly.
    const double half = 0.5 * z;
    const double w = 1.0 - half;
    return w + (((1.0 - w) - half) + (z * z * tail - r * rr));
}

// x = k π/2 + r + rr with |r| <= π/4 and rr what r could not hold; answers k
// modulo 4. Past some 800 000 radians r loses its accuracy, but stays the
// same on every platform.
int Reduce(double x, double& r, double& rr) {
    const double k = (x * kTwoOverPi + kRoundToInteger) - kRoundToInteger;
    const double head = x - k * kPiOver2Part1;  // exact
    const double part2 = k * kPiOver2Part2;     // exact
    const double middle = head - part2;
    const double part3 = k * kPiOver2Part3;
    r = middle - part3;
    // The rounding errors of both subtractions, each taken exactly.
    rr = ((head - middle) - part2) + ((middle - r) - part3);
    // k is a whole number, so this is exact, and for any size of k.
    return static_cast<int>(k - 4.0 * std::floor(k * 0.25));
}

// atan(t) for 0 <= t <= 1: t = i/8 + a rest whose own atan, by its series,
// needs only eight terms.
double AtanUnit(double t) {
    // The nearest eighth, so that |u| <= 1/16.
    const int i = (static_cast<int>(t * 16) + 1) / 2;
    const double c = i * 0.125;
    const double u = (t - c) / (1.0 + t * c);
    const double z = u * u;
    const double tail =
        -1.0 / 3 +
        z * (1.0 / 5 +
             z * (-1.0 / 7 +
                  z * (1.0 / 9 +
                       z * (-1.0 / 11 + z * (1.0 / 13 + z * (-1.0 / 15 + z * (1.0 / 17)))))));
    return kAtanHi[i] + (kAtanLo[i] + (u + u * z * tail));
}

// sin of k π/2 + r + rr, quadrant by quadrant; cos is the same a quadrant on.
double OfQuadrant(int quadrant, double r, double rr) {
    switch (quadrant & 3) {
        case 0:
            return SinKernel(r, rr);
        case 1:
            return CosKernel(r, rr);
        case 2:
            return -SinKernel(r, rr);
        default:
            return -CosKernel(r, rr);
    }
}

}  // namespace

double Sin(double x) {
    if (!std::isfinite(x))
        return x - x;  // NaN
    // sin x = x to the last bit; this keeps the sign of zero too.
    if (std::fabs(x) < 0x1p-26)
        return x;
    double r = 0;
    double rr = 0;
    const int quadrant = Reduce(x, r, rr);
    return OfQuadrant(quadrant, r, rr);
}

double Cos(double x) {
    if (!std::isfinite(x))
        return x - x;
    double r = 0;
    double rr = 0;
    const int quadrant = Reduce(x, r, rr);
    return OfQuadrant(quadrant + 1, r, rr);
}

double Atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y))
        return x + y;
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    double angle;
    if (ay == 0) {
        // On the x axis: ±0 to the right (x = +0 included), ±π to the left.
        angle = std::signbit(x) ? kPiHi : 0.0;
    } else if (std::isinf(ax) && std::isinf(ay)) {
        angle = x > 0 ? kPiOver4 : kThreePiOver4;
    } else if (std::isinf(ax)) {
        angle = x > 0 ? 0.0 : kPiHi;
    } else if (ax == 0 || std::isinf(ay)) {
        angle = kPiOver2Hi;
    } else {
        // Fold the angle into 0 to π/4, then unfold it.
        const bool steep = ay > ax;
        angle = AtanUnit(steep ? ax / ay : ay / ax);
        if (steep)
            angle = (kPiOver2Hi - angle) + kPiOver2Lo;
        if (x < 0)
            angle = (kPiHi - angle) + kPiLo;
    }
    return std::copysign(angle, y);
}

// IEEE-754 makes the square root correctly rounded, and std::sqrt is that
// instruction on every platform the game builds for (sqrtsd on x86-64,
// f64.sqrt in WebAssembly); a library call happens only for a negative
// argument, to set errno, and still answers NaN.
double Sqrt(double x) {
    return std::sqrt(x);
}

}  // namespace rules
