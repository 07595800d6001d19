#include "app/FontResource.h"

#include "platform/Kit.h"

FontResource::FontResource() : fileName("data\\cinecaption227.ttf") {
    // A missing font is no reason to stop: the kit substitutes a face.
    AddFontResourceExA(fileName, FR_PRIVATE, nullptr);
    ChangeFont("しねきゃぷしょん", 0);
}

FontResource::~FontResource() {
    RemoveFontResourceExA(fileName, FR_PRIVATE, nullptr);
}
