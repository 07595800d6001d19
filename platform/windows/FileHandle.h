// An open handle of a file or folder, closed when it goes: the save's and
// the archive tool's, whose Windows files include windows.h anyway.
#pragma once

#include <windows.h>

struct FileHandle {
    HANDLE handle = INVALID_HANDLE_VALUE;
    explicit FileHandle(HANDLE opened) : handle(opened) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { Close(); }
    bool IsOpen() const { return handle != INVALID_HANDLE_VALUE; }
    // Closes the handle now, for a caller that must know whether the close
    // failed (a written file's last data can be lost there).
    bool Close() {
        if (!IsOpen())
            return true;
        const bool closed = CloseHandle(handle) != 0;
        handle = INVALID_HANDLE_VALUE;
        return closed;
    }
};
