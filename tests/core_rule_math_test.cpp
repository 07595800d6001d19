// The rules' own sin, cos, atan2 and sqrt: their special values, their
// accuracy against the long double functions, and one fingerprint of their
// bits that every platform must reproduce.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/RuleMath.h"
#include "tests/TestPlatform.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kPi = 3.141592653589793;

uint64_t Bits(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// Distance in units in the last place between two finite doubles of one sign.
int64_t UlpDistance(double a, double b) {
    auto ordered = [](double x) {
        const int64_t bits = static_cast<int64_t>(Bits(x));
        return bits < 0 ? std::numeric_limits<int64_t>::min() - bits : bits;
    };
    const int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

TEST(RuleMath, SpecialValues) {
    struct Case {
        const char* what;
        double got;
        double expected;  // compared bit for bit, so the sign of zero counts
    };
    const Case cases[] = {
        {"sin +0", rules::Sin(0.0), 0.0},
        {"sin -0", rules::Sin(-0.0), -0.0},
        {"sin tiny", rules::Sin(1e-300), 1e-300},
        {"cos 0", rules::Cos(0.0), 1.0},
        {"cos -0", rules::Cos(-0.0), 1.0},
        {"sin pi/2", rules::Sin(kPi / 2), 1.0},
        {"cos pi", rules::Cos(kPi), -1.0},
        {"sqrt 2", rules::Sqrt(2.0), 1.4142135623730951},
        {"sqrt -0", rules::Sqrt(-0.0), -0.0},
        // On the axes, with every sign of zero.
        {"atan2 +0 +0", rules::Atan2(0.0, 0.0), 0.0},
        {"atan2 -0 +0", rules::Atan2(-0.0, 0.0), -0.0},
        {"atan2 +0 -0", rules::Atan2(0.0, -0.0), kPi},
        {"atan2 -0 -0", rules::Atan2(-0.0, -0.0), -kPi},
        {"atan2 +0 -1", rules::Atan2(0.0, -1.0), kPi},
        {"atan2 -0 -1", rules::Atan2(-0.0, -1.0), -kPi},
        {"atan2 +0 1", rules::Atan2(0.0, 1.0), 0.0},
        {"atan2 -0 1", rules::Atan2(-0.0, 1.0), -0.0},
        {"atan2 1 +0", rules::Atan2(1.0, 0.0), kPi / 2},
        {"atan2 1 -0", rules::Atan2(1.0, -0.0), kPi / 2},
        {"atan2 -1 -0", rules::Atan2(-1.0, -0.0), -kPi / 2},
        // The diagonals, and the infinities.
        {"atan2 1 1", rules::Atan2(1.0, 1.0), kPi / 4},
        {"atan2 -3 -3", rules::Atan2(-3.0, -3.0), -3 * kPi / 4},
        {"atan2 inf inf", rules::Atan2(kInf, kInf), kPi / 4},
        {"atan2 inf -inf", rules::Atan2(kInf, -kInf), 3 * kPi / 4},
        {"atan2 -1 inf", rules::Atan2(-1.0, kInf), -0.0},
        {"atan2 1 -inf", rules::Atan2(1.0, -kInf), kPi},
        {"atan2 -inf 5", rules::Atan2(-kInf, 5.0), -kPi / 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bits(c.got), Bits(c.expected)) << c.what << ": " << c.got << " " << c.expected;

    EXPECT_TRUE(std::isnan(rules::Sin(kInf)));
    EXPECT_TRUE(std::isnan(rules::Cos(-kInf)));
    EXPECT_TRUE(std::isnan(rules::Sin(std::nan(""))));
    EXPECT_TRUE(std::isnan(rules::Atan2(std::nan(""), 1.0)));
    EXPECT_TRUE(std::isnan(rules::Atan2(1.0, std::nan(""))));
    EXPECT_TRUE(std::isnan(rules::Sqrt(-1.0)));
}

// Within one unit in the last place of the correctly rounded value, over the
// angles the rules make (up to ten turns, and beyond) and the integer
// offsets they take angles of.
TEST(RuleMath, AccurateToOneUlp) {
    if (std::numeric_limits<long double>::digits <= std::numeric_limits<double>::digits)
        GTEST_SKIP() << "long double is no wider than double here";
    if (!test::os::LongDoubleMathIsAReference())
        GTEST_SKIP() << "this C library's long double functions are not exact enough to judge by";
    int64_t worst = 0;
    auto check = [&](const char* what, double x, double got, long double exact) {
        const double rounded = static_cast<double>(exact);
        const int64_t ulps = UlpDistance(got, rounded);
        worst = std::max(worst, ulps);
        if (ulps > 1)
            ADD_FAILURE() << what << "(" << x << ") = " << got << ", not " << rounded;
    };
    for (int i = -200000; i <= 200000; ++i) {
        const double x = i * 0.000317;  // -63.4 to 63.4, ten turns each way
        check("sin", x, rules::Sin(x), sinl(x));
        check("cos", x, rules::Cos(x), cosl(x));
    }
    for (double x :
         {1e3, 12345.678, 1e5, 5e5, -7.5e5, 1e-8, 0.7853981633974483, 2.356194490192345}) {
        check("sin", x, rules::Sin(x), sinl(x));
        check("cos", x, rules::Cos(x), cosl(x));
    }
    for (int y = -300; y <= 300; y += 3) {
        for (int x = -300; x <= 300; x += 7) {
            check("atan2", y, rules::Atan2(y, x), atan2l(y, x));
            const double fy = y * 1.37e-3, fx = x * 0.91 + 0.5;
            check("atan2", fy, rules::Atan2(fy, fx), atan2l(fy, fx));
        }
    }
    // Depth against squared planar distances, as the pull computes them.
    for (int d = -100; d <= 100; ++d) {
        for (double planar : {0.0, 1.0, 2.0, 225.0, 5625.0, 320000.0})
            check("atan2", planar, rules::Atan2(planar, d), atan2l(planar, d));
    }
    RecordProperty("worst_ulps", static_cast<int>(worst));
}

// The same inputs give the same bits on every platform: a fingerprint of a
// sweep, recorded once. A build whose arithmetic differs (another order of
// operations, a fused multiply-add, a library's function slipping in) fails
// here before a recorded game ends with another score.
TEST(RuleMath, SameBitsEverywhere) {
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&](double v) { hash = (hash ^ Bits(v)) * 1099511628211ull; };
    for (int i = 0; i <= 6283184; i += 997) {
        const double a = i * 0.00001;
        mix(rules::Sin(a));
        mix(rules::Cos(a));
    }
    for (int y = -240; y <= 240; y += 5) {
        for (int x = -320; x <= 320; x += 9) {
            mix(rules::Atan2(y, x));
            mix(rules::Sqrt(double(x) * x + double(y) * y));
        }
    }
    EXPECT_EQ(hash, 0x7f4df944c231e872ull) << std::hex << hash;
}

}  // namespace
