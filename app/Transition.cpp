#include "app/Transition.h"

#include "platform/Kit.h"
#include "ui/BlurredSnapshot.h"

namespace {

// Owns the dissolve mask for the length of one transition.
class BlendMask {
public:
    int handle;

    explicit BlendMask(const char* fileName) : handle(LoadBlendGraph(fileName)) {}
    ~BlendMask() {
        if (handle >= 0)
            DeleteGraph(handle);
    }
    BlendMask(const BlendMask&) = delete;
    BlendMask& operator=(const BlendMask&) = delete;
};

constexpr int kBorderRange = 128;
// Borders 0 to 99 are shown; the dissolve is cut off part-way, and the next
// scene starts from there.
constexpr int kLastBorder = 100;

}  // namespace

bool Transition() {
    // The caller has not flipped yet, so the picture is its frame so far.
    BlurredSnapshot snapshot;
    BlendMask mask("data\\blend.bmp");

    for (int border = 0;;) {
        if (ProcessMessage() != 0)
            return false;
        ClearDrawScreen();
        DrawBlendGraph(0, 0, snapshot.handle, FALSE, mask.handle, border, kBorderRange);
        ++border;
        // The last drawing is never flipped.
        if (border > kLastBorder)
            return true;
        ScreenFlip();
    }
}
