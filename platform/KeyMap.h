// The keyboard's keys under the kit's key codes (the KEY_INPUT_ constants).
#pragma once

namespace kit {

// The kit's key code of a key given by its USB usage id (what the window
// system reports as the scancode), or -1 for a key the kit has no code for.
int KeyCodeFromScancode(int scancode);

}  // namespace kit
