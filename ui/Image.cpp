#include "ui/Image.h"

#include <utility>

#include "platform/Kit.h"

Image::Image(const char* fileName, int px, int py) {
    handle = LoadGraph(fileName, FALSE);
    source = 0;
    SetPosition(px, py);
    // A failed load leaves the size 0 by 0, so such a button can never be hit.
    if (GetGraphSize(handle, &width, &height) < 0) width = height = 0;
}

Image::Image(int* heldHandle, int px, int py) {
    handleRef = heldHandle;
    source = 1;
    SetPosition(px, py);
    if (handleRef == nullptr || GetGraphSize(*handleRef, &width, &height) < 0) {
        width = height = 0;
    }
}

Image::~Image() { Release(); }

Image::Image(Image&& other) noexcept
    : handle(std::exchange(other.handle, -1)),
      handleRef(other.handleRef),
      source(other.source),
      x(other.x),
      y(other.y),
      width(other.width),
      height(other.height) {}

Image& Image::operator=(Image&& other) noexcept {
    if (this != &other) {
        Release();
        handle = std::exchange(other.handle, -1);
        handleRef = other.handleRef;
        source = other.source;
        x = other.x;
        y = other.y;
        width = other.width;
        height = other.height;
    }
    return *this;
}

void Image::Release() {
    if (source == 0 && handle >= 0) DeleteGraph(handle);
    handle = -1;
}

void Image::SetPosition(int px, int py) {
    x = px;
    y = py;
}

void Image::SetCenter(int cx, int cy) { SetPosition(cx - width / 2, cy - height / 2); }

int Image::Current() const {
    if (source == 0) return handle;
    if (source == 1 && handleRef != nullptr) return *handleRef;
    return -1;
}

void Image::Draw() {
    if (source != 0 && source != 1) return;
    DrawGraph(x, y, Current(), TRUE);
}

void Image::DrawRotated(double scale, double angle) {
    if (source != 0 && source != 1) return;
    DrawRotaGraph(x, y, scale, angle, Current(), TRUE, FALSE);
}

void Image::DrawGrown(int margin) {
    if (source != 0 && source != 1) return;
    DrawExtendGraph(x - margin, y - margin, x + width + margin, y + height + margin, Current(),
                    TRUE);
}
