#include "sky/RecordTracker.h"

RecordTracker::RecordTracker() {}
void RecordTracker::Update(Sight&) {}
