// How the fixed-size frame sits in a window of any size: scaled to fit with
// its aspect kept, centred, with black bars on the two spare sides. The same
// mapping places the picture and turns the cursor back into frame pixels, so
// that what the player points at is what the game sees.
#pragma once

namespace kit {

struct FramePoint {
    int x = 0;
    int y = 0;
};

class FrameMapping {
public:
    // The frame's size, the window's size in the window system's units (what
    // mouse positions are given in) and the drawable's size in real pixels
    // (larger on a high-DPI display).
    FrameMapping(int frameWidth, int frameHeight, int windowWidth, int windowHeight,
                 int outputWidth, int outputHeight);

    // The rectangle the frame is drawn into, in drawable pixels.
    int rectX = 0;
    int rectY = 0;
    int rectWidth = 0;
    int rectHeight = 0;
    // The largest whole multiple of the frame that fits in the rectangle (at
    // least 1): the frame is enlarged by it with hard pixel edges, and only
    // the rest of the way to the rectangle with smoothing.
    int wholeScale = 1;

    // A window position to the frame pixel under it; a point on the bars or
    // outside the window is clamped to the frame's nearest edge.
    FramePoint ToFrame(int windowX, int windowY) const;
    // A frame pixel to the window position at its centre.
    FramePoint ToWindow(int frameX, int frameY) const;

    int frameWidth = 0;
    int frameHeight = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    int outputWidth = 0;
    int outputHeight = 0;
};

struct WindowExtent {
    int width = 0;
    int height = 0;
};

// The window's first size in the display's pixels for the frame, on a
// display of `dpi` pixels per inch (96 is the plain one): as large as the
// frame looks at 96, so that a finer display does not shrink it, but within
// the room the display has for it (`roomWidth` x `roomHeight`, ignored when
// not above 0), though never smaller than the frame itself.
WindowExtent FirstWindowExtent(int frameWidth, int frameHeight, int dpi, int roomWidth,
                               int roomHeight);

}  // namespace kit
