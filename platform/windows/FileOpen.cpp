#include "platform/FileOpen.h"

#include <windows.h>

#include "platform/windows/WideText.h"

std::FILE* OpenFileUtf8(const std::string& path, const char* mode) {
    return _wfopen(Widen(path).c_str(), Widen(mode).c_str());
}
