/*
 * Hit-tests the cursor and picks the picture to draw. Update draws on either outcome, while
 * IsClicked and IsHeld draw only the hover picture, and nothing when the cursor is outside.
 */
#include "ui/Button.h"

#include "input/Mouse.h"

Button::Button(const char* normalFile, const char* hoverFile, int px, int py)
    : Image(normalFile, px, py), hover(hoverFile, px, py) {}

bool Button::Contains(int px, int py) const {
    // With x = 10 and width = 100, px from 11 to 109 hits.
    return x < px && px < x + width && y < py && py < y + height;
}

bool Button::CursorInside(Mouse& mouse) const {
    int px = 0;
    int py = 0;
    mouse.GetPoint(&px, &py);
    return Contains(px, py);
}

bool Button::Update(Mouse& mouse) {
    if (CursorInside(mouse)) {
        hover.Draw();
        return true;
    }
    Draw();
    return false;
}

bool Button::IsClicked(Mouse& mouse) {
    if (!CursorInside(mouse))
        return false;
    hover.Draw();
    return mouse.IsPressed(0);
}

bool Button::IsHeld(Mouse& mouse) {
    if (!CursorInside(mouse))
        return false;
    hover.Draw();
    return mouse.IsDown(0);
}
