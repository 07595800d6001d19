#include "sky/SwallowBurst.h"

SwallowBurst::SwallowBurst() {}
void SwallowBurst::Update(Sight&) {}
