// The whole-file save on Windows: a new file beside the old one, written
// through to the disk, then ReplaceFileW (which keeps the old file's
// attributes and security) or MoveFileExW with write-through when there was
// no old file.
#include "platform/SaveFile.h"

#include <algorithm>

#include <windows.h>

#include "platform/windows/FileHandle.h"
#include "platform/windows/GameFolders.h"
#include "platform/windows/SaveWrite.h"
#include "platform/windows/WideText.h"

namespace save_file {

BOOL SystemWrite(HANDLE file, const void* bytes, DWORD count, DWORD* written) {
    return WriteFile(file, bytes, count, written, nullptr);
}

BytesWriter writeBytes = SystemWrite;

}  // namespace save_file

namespace {

// The file that links and junctions on the way lead to (the name itself
// when it does not exist yet).
std::wstring SaveTarget(const std::wstring& name) {
    FileHandle file(CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.IsOpen())
        return name;
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFinalPathNameByHandleW(file.handle, path.data(), static_cast<DWORD>(path.size()), 0);
        if (length == 0)
            return name;
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(length + 1);
    }
    // A link's target comes back as \\?\C:\...; a plain file keeps the name
    // it was given, so messages show what the player knows.
    FileHandle self(
        CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (self.IsOpen() && GetFileInformationByHandle(self.handle, &info) &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return name;
    return path;
}

bool WriteAll(HANDLE file, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1u << 30));
        DWORD written = 0;
        if (!save_file::writeBytes(file, text.data() + done, chunk, &written))
            return false;
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        done += written;
    }
    return true;
}

struct SaveResult {
    bool done = false;
    bool couldCreate = false;
    DWORD error = 0;
};

SaveResult SaveBeside(const std::wstring& target, const std::string& text, bool exists) {
    SaveResult result;
    const std::wstring temporary = target + L".tmp";
    FileHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr));
    if (!file.IsOpen()) {
        result.error = GetLastError();
        return result;
    }
    result.couldCreate = true;
    bool ok = WriteAll(file.handle, text) && FlushFileBuffers(file.handle);
    if (!ok)
        result.error = GetLastError();
    if (!file.Close() && ok) {
        ok = false;
        result.error = GetLastError();
    }
    if (ok) {
        // ReplaceFileW gives the new file the old one's attributes and
        // security; without an old file a plain move puts it in place.
        bool replaced = exists && ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                                               REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
        if (!replaced)
            replaced = MoveFileExW(temporary.c_str(), target.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        if (!replaced) {
            ok = false;
            result.error = GetLastError();
        }
    }
    if (!ok) {
        DeleteFileW(temporary.c_str());
        return result;
    }
    result.done = true;
    return result;
}

// Writes over the old text in the file itself, putting the old bytes back as
// far as they go should the write fail.
SaveResult SaveInPlace(const std::wstring& target, const std::string& text) {
    SaveResult result;
    FileHandle file(CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_FLAG_WRITE_THROUGH, nullptr));
    if (!file.IsOpen()) {
        result.error = GetLastError();
        return result;
    }
    std::string previous;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file.handle, buffer, sizeof buffer, &got, nullptr) && got > 0)
        previous.append(buffer, got);
    const auto rewrite = [&](const std::string& bytes) {
        LARGE_INTEGER start{};
        return SetFilePointerEx(file.handle, start, nullptr, FILE_BEGIN) &&
               WriteAll(file.handle, bytes) && SetEndOfFile(file.handle) &&
               FlushFileBuffers(file.handle);
    };
    bool ok = rewrite(text);
    if (!ok) {
        result.error = GetLastError();
        rewrite(previous);
    }
    if (!file.Close() && ok) {
        ok = false;
        result.error = GetLastError();
    }
    result.done = ok;
    return result;
}

}  // namespace

SaveFileResult SaveFileWhole(const std::string& name, const std::string& text) {
    SaveFileResult outcome;
    const std::wstring target = SaveTarget(Widen(name));
    outcome.target = Narrow(target);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // A read-only file or a folder of that name is left as it is.
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        outcome.reason = "not a file";
        return outcome;
    }
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        outcome.reason = SystemErrorText(ERROR_ACCESS_DENIED);
        return outcome;
    }
    const SaveResult beside = SaveBeside(target, text, exists);
    if (beside.done) {
        outcome.done = true;
        return outcome;
    }
    const SaveResult inPlace = (beside.couldCreate || !exists) ? beside : SaveInPlace(target, text);
    outcome.done = inPlace.done;
    if (!inPlace.done)
        outcome.reason = SystemErrorText(inPlace.error);
    return outcome;
}

std::string SettingsFilePath(const std::string& name) {
    return InstalledGame() ? Narrow(UserSettingsFolder()) + "\\" + name : name;
}

bool ReadFileHead(const std::string& name, size_t limit, std::string& text) {
    FileHandle file(CreateFileW(Widen(name).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen())
        return false;
    text.resize(limit);
    size_t got = 0;
    while (got < limit) {
        DWORD n = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(limit - got, 1u << 20));
        if (!ReadFile(file.handle, text.data() + got, chunk, &n, nullptr) || n == 0)
            break;
        got += n;
    }
    text.resize(got);
    return true;
}
