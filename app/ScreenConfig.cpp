/*
 * Keeps the requested size, depth and window mode in one shared object, created on first use, and
 * passes each request on to the kit.
 */
#include "app/ScreenConfig.h"

#include "platform/Kit.h"

ScreenConfig& ScreenConfig::Instance() {
    static ScreenConfig instance;
    return instance;
}

void ScreenConfig::SetTitle(const char* text) {
    SetMainWindowText(text);
}

void ScreenConfig::SetGraphMode(int w, int h, int bits) {
    width = w;
    height = h;
    colorBits = (bits == 16 || bits == 32) ? bits : 16;
    ::SetGraphMode(width, height, colorBits, 60);
}

int ScreenConfig::SetWindowed(bool flag) {
    windowed = flag;
    return ChangeWindowMode(windowed ? TRUE : FALSE);
}
