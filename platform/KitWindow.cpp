/*
 * Joins an SDL window to the kit: events and device state go in as frame-based input, and title,
 * full-screen and cursor requests go out to SDL. A subclass calls Create once and supplies
 * Mapping, which converts between window and frame coordinates. Each Pump first drains the event
 * queue, feeding presses and releases to the tap latch, and then overwrites the held keys, buttons
 * and cursor with SDL's current state. The methods that act on the window need a successful Create
 * first.
 */
#include "platform/KitWindow.h"

#include <SDL.h>

#include <cstring>

#include "platform/DisplayScale.h"
#include "platform/KeyMap.h"
#include "platform/Kit.h"
#include "platform/KitImage.h"

namespace kit {

namespace {

// The MOUSE_INPUT_ bit of an SDL button number; 0 for buttons the kit has
// no bit for.
int MouseBit(int button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return MOUSE_INPUT_LEFT;
        case SDL_BUTTON_RIGHT:
            return MOUSE_INPUT_RIGHT;
        case SDL_BUTTON_MIDDLE:
            return MOUSE_INPUT_MIDDLE;
        case SDL_BUTTON_X1:
            return MOUSE_INPUT_4;
        case SDL_BUTTON_X2:
            return MOUSE_INPUT_5;
        default:
            return 0;
    }
}

}  // namespace

KitWindow::KitWindow(int w, int h)
    : frameWidth(w), frameHeight(h), pacer(SDL_GetPerformanceFrequency(), 60) {}

// Runs after the subclass's destructor, so whatever the subclass ties to the window must be
// released there. The window is null if Create failed or was never called.
KitWindow::~KitWindow() {
    if (window != nullptr)
        SDL_DestroyWindow(window);
}

bool KitWindow::Create(const std::string& title, bool windowed, uint32_t extraFlags,
                       KitImage* icon) {
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | extraFlags;
    if (!windowed)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const WindowExtent size = system::FirstWindowSize(frameWidth, frameHeight);
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              size.width, size.height, flags);
    if (window == nullptr)
        return false;
    // A quarter of the frame each way: a 640 x 480 frame allows a window down to 160 x 120.
    SDL_SetWindowMinimumSize(window, frameWidth / 4, frameHeight / 4);
    if (icon != nullptr) {
        // The surface borrows the icon's pixels instead of copying them. SDL takes its own copy
        // when the icon is set, so the surface can be freed at once. A failure here only leaves
        // the window without its icon.
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(icon->argb.data(), icon->width, icon->height, 32,
                                               icon->width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (surface != nullptr) {
            SDL_SetWindowIcon(window, surface);
            SDL_FreeSurface(surface);
        }
    }
    return true;
}

void KitWindow::Pump(InputState& input, bool& closeRequested) {
    using Kind = InputEvent::Kind;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                closeRequested = true;
                break;
            case SDL_MOUSEMOTION:
                // Only hands the cursor back to the mouse; the position itself is read once, after
                // the queue is empty.
                input.pointer = InputState::Pointer::kMouse;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const int bit = MouseBit(event.button.button);
                if (bit != 0) {
                    input.taps.Feed(
                        {event.type == SDL_MOUSEBUTTONDOWN ? Kind::ButtonDown : Kind::ButtonUp,
                         bit});
                }
                break;
            }
            case SDL_KEYUP: {
                const int code = KeyCodeFromScancode(event.key.keysym.scancode);
                if (code >= 0)
                    input.taps.Feed({Kind::KeyUp, code});
                break;
            }
            case SDL_KEYDOWN:
                if (const int code = KeyCodeFromScancode(event.key.keysym.scancode); code >= 0)
                    input.taps.Feed({Kind::KeyDown, code});
                // Auto-repeat is excluded here, or holding F11 or Alt+Enter would flip the window
                // back and forth. The key has already gone to the taps above, so the game sees it
                // as well.
                if (event.key.repeat == 0 && (event.key.keysym.scancode == SDL_SCANCODE_F11 ||
                                              (event.key.keysym.scancode == SDL_SCANCODE_RETURN &&
                                               (event.key.keysym.mod & KMOD_ALT) != 0))) {
                    ToggleFullscreen();
                }
                break;
            default:
                break;
        }
    }

    // What is held once the events are in; SDL keeps it as it reads them.
    std::memset(input.keys.data(), 0, input.keys.size());
    int count = 0;
    const Uint8* held = SDL_GetKeyboardState(&count);
    for (int scancode = 0; scancode < count; ++scancode) {
        if (!held[scancode])
            continue;
        const int code = KeyCodeFromScancode(scancode);
        // Keys are only ever set in this loop, so if two scancodes share a code, either one held
        // is enough.
        if (code >= 0 && code < 256)
            input.keys[code] = 1;
    }
    int x = 0;
    int y = 0;
    const Uint32 state = SDL_GetMouseState(&x, &y);
    int bits = 0;
    // SDL numbers buttons differently from the kit, so its mask cannot be copied: the right button
    // is SDL's number 3, mask 0x04, but becomes MOUSE_INPUT_RIGHT, 0x02.
    for (int button = SDL_BUTTON_LEFT; button <= SDL_BUTTON_X2; ++button) {
        if (state & SDL_BUTTON(button))
            bits |= MouseBit(button);
    }
    input.buttons = bits;
    if (input.pointer == InputState::Pointer::kMouse) {
        // SDL reports window units and knows nothing of the letterbox: the
        // same mapping as the drawing turns the point into frame pixels,
        // every pump, since the window may have changed its size.
        const FramePoint p = Mapping().ToFrame(x, y);
        input.cursorX = p.x;
        input.cursorY = p.y;
    }
}

void KitWindow::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(window, title.c_str());
}

void KitWindow::SetWindowed(bool windowed) {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    // Equal values mean the window is in the wrong mode: full screen while windowed is wanted, or
    // the reverse. Otherwise nothing is done, so repeated calls are harmless.
    if (full == windowed)
        ToggleFullscreen();
}

void KitWindow::ToggleFullscreen() {
    // The mode is read from SDL each time, not remembered, so the keyboard shortcut and
    // SetWindowed cannot disagree about it.
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void KitWindow::SetCursorVisible(bool visible) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void KitWindow::WarpCursor(int frameX, int frameY) {
    // The inverse of the mapping in Pump, so the next pump reads the cursor back at about the same
    // frame point.
    const FramePoint p = Mapping().ToWindow(frameX, frameY);
    SDL_WarpMouseInWindow(window, p.x, p.y);
}

}  // namespace kit
