#include "platform/KitState.h"

#include "platform/KitWindow.h"

namespace kit {

KitState& KitState::Instance() {
    static KitState state;
    return state;
}

KitState::KitState() = default;
KitState::~KitState() = default;
KitState& KitState::operator=(KitState&&) noexcept = default;

KitImage* KitState::Image(int handle) {
    auto found = images.find(handle);
    return found != images.end() ? found->second.get() : nullptr;
}

int KitState::AddImage(std::unique_ptr<KitImage> image) {
    if (!image)
        return -1;
    const int handle = nextHandle++;
    images[handle] = std::move(image);
    return handle;
}

void KitState::ReleaseSession() {
    images.clear();
    window.reset();
    frameView.reset();
    frame.clear();
    frame.shrink_to_fit();
    frameCopy.clear();
    frameCopy.shrink_to_fit();
}

void KitState::ResetForTests() {
    ReleaseSession();
    KitState fresh;
    fresh.headless = headless;
    fresh.nextHandle = nextHandle;
    fresh.random = random;
    *this = std::move(fresh);
}

}  // namespace kit
