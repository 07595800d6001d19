// The frozen, blurred picture behind every overlay: the back buffer as drawn
// so far in this frame (overlays are opened before the caller's flip), copied
// into an off-screen image of the screen's size and blurred with the kit's
// Gaussian (8, 50). Frees its image when it goes.
#pragma once

class BlurredSnapshot {
public:
    int handle = -1;

    // Takes the picture now when `capture` is true; otherwise the image is
    // made but left empty.
    explicit BlurredSnapshot(bool capture = true);
    ~BlurredSnapshot();
    BlurredSnapshot(const BlurredSnapshot&) = delete;
    BlurredSnapshot& operator=(const BlurredSnapshot&) = delete;

    // Draws it opaque at the top-left corner.
    void Draw() const;
};
