// The recorded games' summaries in tests/golden/. A summary is compared with
// its file exactly; after a deliberate change of the rules, run the recorded
// games once with NIGHTGLAZE_UPDATE_GOLDEN=1 to write the files anew, and
// read the difference before committing it.
#pragma once

#include <string>

namespace test {

// Checks `summary` against tests/golden/`name`, or writes it there when
// NIGHTGLAZE_UPDATE_GOLDEN is 1.
void ExpectGolden(const std::string& name, const std::string& summary);

}  // namespace test
