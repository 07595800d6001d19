// The process-wide record of the screen: every position in the game is
// derived from Width() and Height(), never from literal 640 and 480.
#pragma once

class ScreenConfig {
public:
    int width = 640;
    int height = 480;
    int colorBits = 32;
    bool windowed = true;

    static ScreenConfig& Instance();

    int Width() const { return width; }
    int Height() const { return height; }
    void SetTitle(const char* text);
    // Depths other than 16 and 32 are stored and requested as 16.
    void SetGraphMode(int w, int h, int bits);
    int SetWindowed(bool flag);
};
