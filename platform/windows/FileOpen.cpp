#include "platform/FileOpen.h"

#include <windows.h>

namespace {

std::wstring Utf16(const std::string& text) {
    if (text.empty())
        return {};
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

}  // namespace

std::FILE* OpenFileUtf8(const std::string& path, const char* mode) {
    return _wfopen(Utf16(path).c_str(), Utf16(mode).c_str());
}
