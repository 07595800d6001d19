/*
 * Draws a picture through a handle it either loaded itself or borrows by pointer. The loading and
 * borrowing constructors set source, position and size; each draw then asks Current() for the
 * handle, so a change behind a borrowed pointer shows at the next draw. Release() ends ownership,
 * on destruction and before move assignment.
 */
#include "ui/Image.h"

#include <utility>

#include "platform/Kit.h"

Image::Image(const char* fileName, int px, int py) {
    handle = LoadGraph(fileName, FALSE);
    source = kOwnHandle;
    SetPosition(px, py);
    // A failed load leaves the size 0 by 0, so such a button can never be hit.
    if (GetGraphSize(handle, &width, &height) < 0)
        width = height = 0;
}

Image::Image(int* heldHandle, int px, int py) {
    handleRef = heldHandle;
    source = kHeldHandle;
    SetPosition(px, py);
    if (handleRef == nullptr || GetGraphSize(*handleRef, &width, &height) < 0) {
        width = height = 0;
    }
}

Image::~Image() {
    Release();
}

// Leaving -1 in `other` makes its destructor skip DeleteGraph, so an owned handle is freed only
// once.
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
    // A held handle belongs to whoever keeps it, so only an own one is deleted.
    if (source == kOwnHandle && handle >= 0)
        DeleteGraph(handle);
    handle = -1;
}

void Image::SetPosition(int px, int py) {
    x = px;
    y = py;
}

void Image::SetCenter(int cx, int cy) {
    // Uses the size as already read; width 101 centred at 200 gives x = 150.
    SetPosition(cx - width / 2, cy - height / 2);
}

int Image::Current() const {
    if (source == kOwnHandle)
        return handle;
    if (source == kHeldHandle && handleRef != nullptr)
        return *handleRef;
    return -1;
}

void Image::Draw() {
    if (source != kOwnHandle && source != kHeldHandle)
        return;
    DrawGraph(x, y, Current(), TRUE);
}

void Image::DrawRotated(double scale, double angle) {
    if (source != kOwnHandle && source != kHeldHandle)
        return;
    DrawRotaGraph(x, y, scale, angle, Current(), TRUE, FALSE);
}

void Image::DrawGrown(int margin) {
    if (source != kOwnHandle && source != kHeldHandle)
        return;
    // With x = 10, width = 100 and margin = 5, it spans 5 to 115.
    DrawExtendGraph(x - margin, y - margin, x + width + margin, y + height + margin, Current(),
                    TRUE);
}
