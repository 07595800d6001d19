/*
 * Keeps the process-wide kit state: it hands out image handles, copies a shared picture before a
 * handle changes it, and tears a session down to a headless screen.
 */
#include "platform/KitState.h"

#include "platform/DecodedCache.h"

namespace kit {

KitState& KitState::Instance() {
    static KitState state;
    return state;
}

KitState::KitState() : screen(OpenHeadlessScreen()) {}
KitState::~KitState() = default;
KitState& KitState::operator=(KitState&&) noexcept = default;

KitImage* KitState::Image(int handle) {
    auto found = images.find(handle);
    return found != images.end() ? found->second.get() : nullptr;
}

KitImage* KitState::WritableImage(int handle) {
    auto found = images.find(handle);
    if (found == images.end())
        return nullptr;
    // Another owner still holds these pixels, so this handle switches to its own copy and the
    // others keep theirs unchanged.
    if (found->second.use_count() > 1)
        found->second = found->second->Clone();
    return found->second.get();
}

int KitState::AddImage(std::shared_ptr<KitImage> image) {
    if (!image)
        return -1;
    const int handle = nextHandle++;
    images[handle] = std::move(image);
    return handle;
}

void KitState::ReleaseSession() {
    images.clear();
    DecodedCache::Instance().Clear();
    screen = OpenHeadlessScreen();
    frameView.reset();
    frame.clear();
    frame.shrink_to_fit();
    frameCopy.clear();
    frameCopy.shrink_to_fit();
}

void KitState::ResetForTests() {
    ReleaseSession();
    // Whatever is not carried over below returns to its default. Keeping nextHandle means a handle
    // from an earlier session never names a new image.
    KitState fresh;
    fresh.headless = headless;
    fresh.nextHandle = nextHandle;
    fresh.random = random;
    *this = std::move(fresh);
}

}  // namespace kit
