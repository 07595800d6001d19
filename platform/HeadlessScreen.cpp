// The headless screen: the frame stays in memory for the tests to read, and
// the input is what the test's script set or queued.
#include "platform/Screen.h"

namespace kit {

namespace {

class HeadlessScreen : public Screen {
public:
    void Present(const uint32_t*) override {}

    void Pump(InputState& input, bool&) override {
        using Kind = InputEvent::Kind;
        for (const InputEvent& event : input.queued) {
            input.taps.Feed(event);
            const bool key = event.code >= 0 && event.code < 256;
            switch (event.kind) {
                case Kind::ButtonDown:
                    input.buttons |= event.code;
                    break;
                case Kind::ButtonUp:
                    input.buttons &= ~event.code;
                    break;
                case Kind::KeyDown:
                    if (key)
                        input.keys[event.code] = 1;
                    break;
                case Kind::KeyUp:
                    if (key)
                        input.keys[event.code] = 0;
                    break;
            }
        }
        input.queued.clear();
    }

    void SetTitle(const std::string&) override {}
    void SetWindowed(bool) override {}
    void SetCursorVisible(bool) override {}
    void WarpCursor(int, int) override {}
};

}  // namespace

std::unique_ptr<Screen> OpenHeadlessScreen() {
    return std::make_unique<HeadlessScreen>();
}

}  // namespace kit
