// A picture on screen: an image handle, where to draw it (top-left corner)
// and its size. With its own handle (kOwnHandle) the picture frees the handle
// when it goes; with a held one (kHeldHandle) it draws whatever handle its
// owner keeps behind `handleRef` now (the play objects switch that handle to
// animate), while the size stays the one read when it was made. Any other
// source draws nothing.
#pragma once

class Image {
public:
    // Where the picture's handle comes from (`source`).
    static constexpr int kOwnHandle = 0;   // `handle`, loaded and freed here
    static constexpr int kHeldHandle = 1;  // whatever `handleRef` points to now

    int handle = -1;
    int* handleRef = nullptr;
    int source = -1;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    Image() = default;
    Image(const char* fileName, int px, int py);
    Image(int* heldHandle, int px, int py);
    ~Image();
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    void SetPosition(int px, int py);
    void SetCenter(int cx, int cy);
    void Draw();
    // (x, y) is taken as the centre of the picture here.
    void DrawRotated(double scale, double angle);
    // The picture stretched to its rectangle grown by `margin` on every side.
    void DrawGrown(int margin);

private:
    int Current() const;
    void Release();
};
