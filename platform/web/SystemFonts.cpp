// No font service here: only the fonts registered for the process are found,
// by the names in their own files.
#include "platform/SystemFonts.h"

namespace kit {

bool FindSystemFace(const std::string&, std::string&, int&) {
    return false;
}

}  // namespace kit
