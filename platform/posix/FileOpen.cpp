/*
 * Hands the UTF-8 path to fopen unchanged; null on failure.
 */
#include "platform/FileOpen.h"

std::FILE* OpenFileUtf8(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}
