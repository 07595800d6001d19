// Opening a file by its UTF-8 name with the C library's stdio, on every
// system (Windows' fopen takes its own code page, not UTF-8).
#pragma once

#include <cstdio>
#include <string>

std::FILE* OpenFileUtf8(const std::string& path, const char* mode);
