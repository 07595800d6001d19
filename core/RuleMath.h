// The mathematical functions of the rules: what decides a score, a star's
// place or a binding. C libraries need not round sin, cos and atan2 alike, so
// a game recorded on one platform would end differently on another; these
// are computed by the game itself, in a fixed order of IEEE-754 double
// operations, and give the same bits on every platform. Their accuracy is
// about one unit in the last place.
//
// They are compiled with floating-point contraction off (no fused
// multiply-add chosen by the compiler), as is all the rules' code. Drawing
// alone may keep the C library's functions.
#pragma once

namespace rules {

double Sin(double x);
double Cos(double x);
// The angle of (x, y) in -π to π, with the C library's signs of zero and
// infinities.
double Atan2(double y, double x);
// Correctly rounded by IEEE-754 itself.
double Sqrt(double x);

}  // namespace rules
