/*
 * Creation, capture and blur all happen once in the constructor, so Draw only pastes the finished
 * image.
 */
#include "ui/BlurredSnapshot.h"

#include "app/ScreenConfig.h"
#include "platform/Kit.h"

BlurredSnapshot::BlurredSnapshot(bool capture) {
    const int w = ScreenConfig::Instance().Width();
    const int h = ScreenConfig::Instance().Height();
    handle = MakeScreen(w, h, FALSE);
    if (capture) {
        GetDrawScreenGraph(0, 0, w, h, handle, TRUE);
        GraphFilter(handle, DX_GRAPH_FILTER_GAUSS, 8, 50);
    }
}

BlurredSnapshot::~BlurredSnapshot() {
    // A negative handle means no image was made, so nothing needs freeing.
    if (handle >= 0)
        DeleteGraph(handle);
}

void BlurredSnapshot::Draw() const {
    DrawGraph(0, 0, handle, FALSE);
}
