#include "play/Countdown.h"

bool Countdown() { return true; }
