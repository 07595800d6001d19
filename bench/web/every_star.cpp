// The heaviest frame of play, every star on screen and pulled, run in the
// page as the game runs: the kit's real window, its frame wait and its
// presentation. The page records each frame's whole work; this program
// prints the play field's own share, as the desktop benchmark times it.
// Made by `nightglaze_every_star` in the browser build; driven by
// bench/web/web_bench.mjs.
#include <cstdio>

#include "app/GameStart.h"
#include "bench/web/EveryStarFrames.h"
#include "platform/Headless.h"
#include "platform/Kit.h"

int main() {
    // The same sky on every run: where the stars lie decides how much of
    // them the frame covers, and so the frame's work.
    kit::SetRandomSeed(1);
    if (!StartGameKit())
        return 1;
    const EveryStarFrames field = RunEveryStarFrames(false);
    PrintFrameTimes("every-star play field", field.milliseconds);
    std::printf(", %llu pixels drawn a frame\n",
                static_cast<unsigned long long>(field.pixelsAFrame));
    DxLib_End();
    return 0;
}
