#include "sky/EdgeTwinkles.h"

EdgeTwinkles::EdgeTwinkles() {}
void EdgeTwinkles::Update() {}
