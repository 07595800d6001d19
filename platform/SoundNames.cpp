/*
 * Plain string work on sound paths that never looks at the disk.
 */
#include "platform/SoundNames.h"

namespace kit {

std::string VorbisName(const std::string& path) {
    const size_t n = path.size();
    if (n < 4 || path[n - 4] != '.')
        return "";
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(path[n - 3]) != 'w' || lower(path[n - 2]) != 'a' || lower(path[n - 1]) != 'v')
        return "";
    // The dot is kept: "theme.wav" has 9 characters, so the first 6, "theme.", are joined to
    // "ogg".
    return path.substr(0, n - 3) + "ogg";
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace kit
