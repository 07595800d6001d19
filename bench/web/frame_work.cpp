// What the browser build's way of running the frame loops costs a frame.
// The scenes' loops block in their frame wait, which the page can only
// allow by asyncify: every function that may reach the wait is rewritten
// so that it can be unwound and resumed. The other way, a main loop that
// steps one frame per display frame, needs no rewriting, so its frame's
// work is this program built without asyncify. The browser build links it
// both ways (nightglaze_frame_work and nightglaze_frame_work_plain), and
// bench/web/run.sh runs both in node from the game folder: the heaviest
// frame of play, every star on screen and pulled, headless, with no frame
// wait and no presentation.
#include <cstdio>

#include "app/GameStart.h"
#include "bench/web/EveryStarFrames.h"
#include "platform/Headless.h"
#include "platform/Kit.h"

int main() {
    kit::UseHeadless(true);
    kit::SetRandomSeed(1);
    if (!StartGameKit())
        return 1;
    PrintFrameTimes("every-star frame, headless", RunEveryStarFrames(true).milliseconds);
    std::printf("\n");
    DxLib_End();
    return 0;
}
