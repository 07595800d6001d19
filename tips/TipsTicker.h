// The strip of tips along the bottom of the play screen: short messages
// scroll across it from right to left, a greeting first, then hints and small
// talk picked at random. It follows the "tips" setting every frame, so a
// change made from the pause menu holds as soon as play resumes.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "ui/Image.h"

// One message on its way across the strip.
class TipItem {
public:
    int x = 0;  // left edge of the text
    int y = 0;  // top of the text
    std::string text;
    int width = 0;  // measured once

    explicit TipItem(const std::string& message);

    // Moves left by `step` pixels, then draws the text.
    void Scroll(int step);
    // Its right end has passed the middle of the screen.
    bool HasPassedMiddle() const;
    // Its right end has left the screen.
    bool IsGone() const;
};

class TipsTicker {
public:
    static constexpr int kScrollStep = 2;

    bool enabled = false;
    Image strip;
    std::vector<std::string> tipTexts;
    std::list<TipItem> items;  // oldest first, never empty

    TipsTicker();
    void Update();
    bool IsEnabled() const { return enabled; }

private:
    void ScrollItems();
    void AddNext();
};
