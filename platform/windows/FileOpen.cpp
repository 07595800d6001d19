#include "platform/FileOpen.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstring>

#include "platform/windows/WideText.h"

// Opened with every sharing mode, as a POSIX open is: a file the game reads
// may be renamed or deleted meanwhile (the archive stays readable, as it is
// on Linux) instead of the rename or delete failing.
std::FILE* OpenFileUtf8(const std::string& path, const char* mode) {
    const bool plus = std::strchr(mode, '+') != nullptr;
    DWORD access = GENERIC_READ;
    DWORD disposition = OPEN_EXISTING;
    int flags = _O_BINARY;
    switch (mode[0]) {
        case 'r':
            access = plus ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
            flags |= plus ? _O_RDWR : _O_RDONLY;
            break;
        case 'w':
            access = plus ? GENERIC_READ | GENERIC_WRITE : GENERIC_WRITE;
            disposition = CREATE_ALWAYS;
            flags |= plus ? _O_RDWR : _O_WRONLY;
            break;
        case 'a':
            access = plus ? GENERIC_READ | GENERIC_WRITE : GENERIC_WRITE;
            disposition = OPEN_ALWAYS;
            flags |= (plus ? _O_RDWR : _O_WRONLY) | _O_APPEND;
            break;
        default:
            return nullptr;
    }
    if (std::strchr(mode, 't') != nullptr)
        flags = (flags & ~_O_BINARY) | _O_TEXT;
    HANDLE handle = CreateFileW(Widen(path).c_str(), access,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
    if (fd < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, mode);
    if (file == nullptr)
        _close(fd);
    return file;
}
