#include "tips/TipsTicker.h"

TipsTicker::TipsTicker() {}
void TipsTicker::Update() {}
bool TipsTicker::IsEnabled() const { return false; }
