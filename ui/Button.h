// A picture that answers the mouse: the normal picture is the base, `hover`
// is drawn instead while the cursor is over it. The clickable area is the
// normal picture's rectangle, edges excluded.
#pragma once

#include "ui/Image.h"

class Mouse;

class Button : public Image {
public:
    Image hover;

    Button(const char* normalFile, const char* hoverFile, int px, int py);

    bool Contains(int px, int py) const;
    // Draws the hover or the normal picture; true when the cursor is inside.
    bool Update(Mouse& mouse);
    // Both ask the button state only while the cursor is inside, so a press
    // made elsewhere is not consumed by a button it never touched.
    bool IsClicked(Mouse& mouse);
    bool IsHeld(Mouse& mouse);

private:
    // Reads the cursor now; every query asks the mouse afresh.
    bool CursorInside(Mouse& mouse) const;
};
