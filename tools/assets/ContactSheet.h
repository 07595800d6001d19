// One PNG with every picture on a dark and on a light ground, for reviewing
// the art at a glance.
#pragma once

#include <string>
#include <vector>

#include "tools/assets/Art.h"

namespace assets {

Canvas ContactSheet(const std::vector<Picture>& pictures, Labels* labels);

}  // namespace assets
