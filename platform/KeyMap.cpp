/*
 * Translates SDL scancodes into KEY_INPUT_ codes, keeping no state between calls. Runs of
 * neighbouring scancodes are handled by range checks, and single keys by a switch.
 * GetHitKeyStateAll calls it for each held key and uses the result as a buffer index, so a code
 * added here must stay below 256 to be reported.
 */
#include "platform/KeyMap.h"

#include <SDL.h>

#include "platform/Kit.h"

namespace kit {

int KeyCodeFromScancode(int scancode) {
    // Letters and digits first: their usage ids run in order, the kit's codes
    // follow the rows of the keyboard.
    static constexpr int kLetters[26] = {
        KEY_INPUT_A, KEY_INPUT_B, KEY_INPUT_C, KEY_INPUT_D, KEY_INPUT_E, KEY_INPUT_F, KEY_INPUT_G,
        KEY_INPUT_H, KEY_INPUT_I, KEY_INPUT_J, KEY_INPUT_K, KEY_INPUT_L, KEY_INPUT_M, KEY_INPUT_N,
        KEY_INPUT_O, KEY_INPUT_P, KEY_INPUT_Q, KEY_INPUT_R, KEY_INPUT_S, KEY_INPUT_T, KEY_INPUT_U,
        KEY_INPUT_V, KEY_INPUT_W, KEY_INPUT_X, KEY_INPUT_Y, KEY_INPUT_Z};
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        // A table is needed because the codes are not alphabetical: A is 0x1E but B is 0x30. The
        // entries must stay in A to Z order, as the offset from A is the index.
        return kLetters[scancode - SDL_SCANCODE_A];
    }
    // SDL's order is 1..9 then 0, like the kit's 0x02..0x0B.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
        // The 0 key is nine places after 1, so it gives 0x02 + 9 = 0x0B, which is KEY_INPUT_0.
        return KEY_INPUT_1 + (scancode - SDL_SCANCODE_1);
    }
    // Stops at F10 (0x3B + 9 = 0x44) because F11 jumps to 0x57; F11 and F12 are therefore in the
    // switch.
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
        return KEY_INPUT_F1 + (scancode - SDL_SCANCODE_F1);
    }
    switch (scancode) {
        case SDL_SCANCODE_ESCAPE:
            return KEY_INPUT_ESCAPE;
        case SDL_SCANCODE_MINUS:
            return KEY_INPUT_MINUS;
        case SDL_SCANCODE_BACKSPACE:
            return KEY_INPUT_BACK;
        case SDL_SCANCODE_TAB:
            return KEY_INPUT_TAB;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return KEY_INPUT_RETURN;
        case SDL_SCANCODE_LCTRL:
            return KEY_INPUT_LCONTROL;
        case SDL_SCANCODE_RCTRL:
            return KEY_INPUT_RCONTROL;
        case SDL_SCANCODE_LSHIFT:
            return KEY_INPUT_LSHIFT;
        case SDL_SCANCODE_RSHIFT:
            return KEY_INPUT_RSHIFT;
        case SDL_SCANCODE_LALT:
            return KEY_INPUT_LALT;
        case SDL_SCANCODE_RALT:
            return KEY_INPUT_RALT;
        case SDL_SCANCODE_SPACE:
            return KEY_INPUT_SPACE;
        case SDL_SCANCODE_F11:
            return KEY_INPUT_F11;
        case SDL_SCANCODE_F12:
            return KEY_INPUT_F12;
        case SDL_SCANCODE_UP:
            return KEY_INPUT_UP;
        case SDL_SCANCODE_DOWN:
            return KEY_INPUT_DOWN;
        case SDL_SCANCODE_LEFT:
            return KEY_INPUT_LEFT;
        case SDL_SCANCODE_RIGHT:
            return KEY_INPUT_RIGHT;
        default:
            // Not a usable index: callers must test for it before touching a key buffer.
            return -1;
    }
}

}  // namespace kit
