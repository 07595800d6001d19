/*
 * Either compares a text byte for byte with a stored one, or overwrites the stored one and checks
 * nothing.
 */
#include "tests/GoldenSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "tests/TestSupport.h"

namespace test {

void ExpectGolden(const std::string& name, const std::string& summary) {
    const std::string path = std::string(NIGHTGLAZE_SOURCE_DIR) + "/tests/golden/" + name;
    const char* update = std::getenv("NIGHTGLAZE_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << summary;
        std::cout << "rewrote " << name << "\n" << summary;
        return;
    }
    const std::string expected = ReadFile(path);
    // An empty text counts as missing; the fatal assertion leaves only this function, so the
    // caller carries on.
    ASSERT_FALSE(expected.empty()) << "no summary in " << name;
    EXPECT_EQ(summary, expected) << "the game played differently from " << name;
}

}  // namespace test
