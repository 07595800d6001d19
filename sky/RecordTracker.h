#pragma once

class Sight;

class RecordTracker {
public:
    RecordTracker();
    void Update(Sight& sight);
};
