#pragma once

class TipsTicker {
public:
    TipsTicker();
    void Update();
    bool IsEnabled() const;
};
