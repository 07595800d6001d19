/*
 * Fits a fixed-size frame into a window by arithmetic alone. The constructor works out the centred
 * rectangle once, and ToFrame and ToWindow pass through it in opposite directions, with drawable
 * pixels as the step between window units and frame pixels. The rectangle is computed nowhere
 * else, so a changed window or drawable size needs a new mapping. FirstWindowExtent uses none of
 * this state.
 */
#include "platform/FrameMapping.h"

#include <algorithm>
#include <cmath>

namespace kit {

// Sizes below 1 become 1, so no division here or in the conversions meets a zero.
FrameMapping::FrameMapping(int frameW, int frameH, int windowW, int windowH, int outputW,
                           int outputH)
    : frameWidth(std::max(frameW, 1)),
      frameHeight(std::max(frameH, 1)),
      windowWidth(std::max(windowW, 1)),
      windowHeight(std::max(windowH, 1)),
      outputWidth(std::max(outputW, 1)),
      outputHeight(std::max(outputH, 1)) {
    // The smaller ratio wins so that both sides fit: 640x480 in 1920x1080 gives min(3, 2.25), a
    // 1440x1080 rectangle at x 240 and a wholeScale of 2.
    const double scale = std::min(static_cast<double>(outputWidth) / frameWidth,
                                  static_cast<double>(outputHeight) / frameHeight);
    // At least 1 even when a very thin frame rounds to 0, because ToFrame divides by these sides.
    rectWidth = std::clamp(static_cast<int>(std::lround(frameWidth * scale)), 1, outputWidth);
    rectHeight = std::clamp(static_cast<int>(std::lround(frameHeight * scale)), 1, outputHeight);
    rectX = (outputWidth - rectWidth) / 2;
    rectY = (outputHeight - rectHeight) / 2;
    wholeScale = std::max(1, std::min(rectWidth / frameWidth, rectHeight / frameHeight));
}

FramePoint FrameMapping::ToFrame(int windowX, int windowY) const {
    // Window units to drawable pixels first: they differ on a high-DPI display.
    const double px = (windowX + 0.5) * outputWidth / windowWidth;
    const double py = (windowY + 0.5) * outputHeight / windowHeight;
    const double fx = std::floor((px - rectX) * frameWidth / rectWidth);
    const double fy = std::floor((py - rectY) * frameHeight / rectHeight);
    FramePoint p;
    // Clamped while still a double, so that a far-off position is in int range before the cast.
    p.x = static_cast<int>(std::clamp(fx, 0.0, frameWidth - 1.0));
    p.y = static_cast<int>(std::clamp(fy, 0.0, frameHeight - 1.0));
    return p;
}

FramePoint FrameMapping::ToWindow(int frameX, int frameY) const {
    const double px = rectX + (frameX + 0.5) * rectWidth / frameWidth;
    const double py = rectY + (frameY + 0.5) * rectHeight / frameHeight;
    FramePoint p;
    p.x = static_cast<int>(std::floor(px * windowWidth / outputWidth));
    p.y = static_cast<int>(std::floor(py * windowHeight / outputHeight));
    p.x = std::clamp(p.x, 0, windowWidth - 1);
    p.y = std::clamp(p.y, 0, windowHeight - 1);
    return p;
}

WindowExtent FirstWindowExtent(int frameWidth, int frameHeight, int dpi, int roomWidth,
                               int roomHeight) {
    frameWidth = std::max(frameWidth, 1);
    frameHeight = std::max(frameHeight, 1);
    dpi = std::max(dpi, 96);
    WindowExtent e;
    // Adding 48, half of 96, rounds to the nearest pixel: 640 at 144 dpi gives 960.
    e.width = (frameWidth * dpi + 48) / 96;
    e.height = (frameHeight * dpi + 48) / 96;
    if (roomWidth > 0 && roomHeight > 0 && (e.width > roomWidth || e.height > roomHeight)) {
        // Shrunk to fit, with the frame's shape kept.
        const double scale = std::min(static_cast<double>(roomWidth) / frameWidth,
                                      static_cast<double>(roomHeight) / frameHeight);
        e.width = static_cast<int>(std::floor(frameWidth * scale));
        e.height = static_cast<int>(std::floor(frameHeight * scale));
    }
    // One side below the frame resets both, even if the result then exceeds the room.
    if (e.width < frameWidth || e.height < frameHeight) {
        e.width = frameWidth;
        e.height = frameHeight;
    }
    return e;
}

}  // namespace kit
