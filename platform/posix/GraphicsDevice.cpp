/*
 * Looks for device nodes by name under /dev without opening them. A missing /dev/dri gives an
 * empty loop instead of an exception, and the last check still runs.
 */
#include "platform/System.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace kit::system {

// A DRM node, or the proprietary driver's own.
bool HasGraphicsDevice() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0)
            return true;
    }
    return std::filesystem::exists("/dev/nvidia0", error);
}

}  // namespace kit::system
