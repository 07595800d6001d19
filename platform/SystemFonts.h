// What the system adds to the fonts registered for the process: where it has
// a font service, a face installed under the asked family name or, failing
// that, one that can show Japanese. Without one, nothing.
#pragma once

#include <string>

namespace kit {

bool FindSystemFace(const std::string& family, std::string& file, int& index);

}  // namespace kit
