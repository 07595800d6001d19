#include "sky/SkyTwinkles.h"

SkyTwinkles::SkyTwinkles() {}
void SkyTwinkles::Update() {}
