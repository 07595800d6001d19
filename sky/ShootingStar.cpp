#include "sky/ShootingStar.h"

ShootingStar::ShootingStar(int*, int*) {}
void ShootingStar::Update(Sight&) {}
