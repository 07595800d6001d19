/*
 * Unpacks files below a chosen folder on Windows without writing through links, and supplies the
 * path, argument, pattern and file time helpers that go with it. Target::Open must succeed first,
 * since it stores the root from which the other Target methods build their paths. Write runs
 * Folder to make and check each parent, then opens the file and puts it through the same Refusal
 * check before changing its content. Text is UTF-8 outside and wide inside, and a write time of 0
 * means unknown.
 */
#include "tools/pack/PackFiles.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>

#include "platform/windows/FileHandle.h"
#include "platform/windows/WideText.h"
#include "tools/pack/windows/ItemAttributes.h"

namespace fs = std::filesystem;

namespace pack_files {

namespace {

// Opens `path` itself, never what a reparse point there leads to.
HANDLE OpenItself(const fs::path& path, DWORD access, DWORD disposition) {
    // Backup semantics are what let CreateFileW open a folder; without that flag every folder
    // check would fail.
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       disposition, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                       nullptr);
}

// Why the handle cannot be written through: a reparse point, or not the
// kind of item wanted; empty when it can.
std::string Refusal(HANDLE handle, bool folder) {
    const DWORD attributes = itemAttributes(handle);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return SystemErrorText(GetLastError());
    // Tested before the kind, because a junction also carries the directory bit and would
    // otherwise pass as a folder.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return "is a link; not written through";
    const bool isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (isFolder != folder)
        return folder ? "is not a plain file or folder; not written"
                      : "is not a plain file; not overwritten";
    return "";
}

void SetTime(HANDLE handle, uint64_t written) {
    if (written == 0)
        return;
    // FILETIME holds the 64-bit time as two halves: 0x01DA000080000000 becomes low 0x80000000 and
    // high 0x01DA0000. The null arguments below leave the creation and access times alone.
    FILETIME time{static_cast<DWORD>(written), static_cast<DWORD>(written >> 32)};
    SetFileTime(handle, nullptr, nullptr, &time);
}

// Compares both strings in step and must use up the whole text. A star recurses on each remaining
// suffix, the empty one included: for "a*c" on "abc", the rest "c" is tried against "bc", which
// fails, then against "c", which matches.
bool Match(const wchar_t* pattern, const wchar_t* text) {
    for (; *pattern != L'\0'; ++pattern, ++text) {
        if (*pattern == L'*') {
            for (const wchar_t* rest = text;; ++rest) {
                if (Match(pattern + 1, rest))
                    return true;
                if (*rest == L'\0')
                    return false;
            }
        }
        if (*text == L'\0')
            return false;
        if (*pattern == L'[') {
            const wchar_t* at = pattern + 1;
            const bool negate = *at == L'!' || *at == L'^';
            if (negate)
                ++at;
            bool found = false;
            // A ']' directly after the '[' or the negation sign is a member of the set, not its
            // end, so "[]a]" matches ']' or 'a'.
            for (bool first = true; *at != L'\0' && (first || *at != L']'); first = false, ++at) {
                // A hyphen makes a range only with a character after it other than ']', so "[a-]"
                // matches 'a' or '-'.
                if (at[1] == L'-' && at[2] != L'\0' && at[2] != L']') {
                    found = found || (*text >= at[0] && *text <= at[2]);
                    at += 2;
                } else {
                    found = found || *text == *at;
                }
            }
            if (*at != L']') {
                // No closing bracket: a plain '['.
                if (*text != L'[')
                    return false;
                // The loop header then steps past the '[' in both strings, and the rest of the
                // pattern is read as ordinary text.
                continue;
            }
            if (found == negate)
                return false;
            // Stops on the closing bracket, since the loop header moves past it.
            pattern = at;
        } else if (*pattern == L'\\' && pattern[1] != L'\0') {
            ++pattern;
            if (*text != *pattern)
                return false;
        } else if (*pattern != L'?' && *pattern != *text) {
            return false;
        }
    }
    return *text == L'\0';
}

}  // namespace

DWORD SystemItemAttributes(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info))
        return INVALID_FILE_ATTRIBUTES;
    return info.dwFileAttributes;
}

ItemAttributesReader itemAttributes = SystemItemAttributes;

std::vector<std::string> Arguments(int, char**) {
    // Binary mode keeps the C runtime from turning each "\n" written into "\r\n".
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::vector<std::string> arguments;
    int count = 0;
    // Read from the wide command line because argv would lose characters outside the ANSI code
    // page. When the split fails the result is an empty list, without even the program name.
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 0; wide != nullptr && i < count; ++i)
        arguments.push_back(Narrow(wide[i]));
    LocalFree(wide);
    return arguments;
}

fs::path PathOf(const std::string& utf8) {
    return fs::path(Widen(utf8));
}

std::string Utf8Of(const fs::path& path) {
    return Narrow(path.wstring());
}

bool Matches(const std::string& pattern, const std::string& text) {
    return Match(Widen(pattern).c_str(), Widen(text).c_str());
}

uint64_t WriteTime(const fs::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    // The high half is widened before the shift, which would otherwise overflow 32 bits.
    return uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime;
}

bool IsLink(const fs::path& path) {
    // Reports on the link itself, not its destination; a path that cannot be read counts as no
    // link.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

struct Target::State {
    fs::path root;
};

Target::Target() : state_(std::make_unique<State>()) {}
Target::~Target() = default;

bool Target::Open(const fs::path& dir, std::string& why) {
    state_->root = dir;
    // Only the root may itself be a link to a folder: the reparse point check starts with the
    // parts below it.
    const DWORD attributes = GetFileAttributesW(dir.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        why = SystemErrorText(GetLastError());
        return false;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        why = "is not a folder";
        return false;
    }
    return true;
}

// Each folder on the way is made when missing, then opened as itself and
// refused when it is a reparse point (a symbolic link or a junction).
bool Target::Folder(const std::vector<std::string>& parts, fs::path& failed, std::string& why) {
    fs::path path = state_->root;
    for (const std::string& part : parts) {
        path /= PathOf(part);
        // A plain file of that name also gives ERROR_ALREADY_EXISTS; the Refusal check below then
        // turns it down.
        if (!CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            failed = path;
            why = SystemErrorText(GetLastError());
            return false;
        }
        FileHandle folder(OpenItself(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING));
        why = folder.IsOpen() ? Refusal(folder.handle, true) : SystemErrorText(GetLastError());
        if (!why.empty()) {
            failed = path;
            return false;
        }
    }
    return true;
}

std::string Target::Write(const std::vector<std::string>& parts, const std::string& name,
                          const std::vector<uint8_t>& bytes, uint64_t written) {
    fs::path failed;
    std::string why;
    if (!Folder(parts, failed, why))
        return why;
    fs::path path = state_->root;
    for (const std::string& part : parts)
        path /= PathOf(part);
    path /= PathOf(name);
    // Opened as itself: a reparse point there is found out, not followed.
    FileHandle file(OpenItself(path, GENERIC_WRITE | FILE_READ_ATTRIBUTES, OPEN_ALWAYS));
    if (!file.IsOpen())
        return IsLink(path) ? "is a link; not written through" : SystemErrorText(GetLastError());
    why = Refusal(file.handle, false);
    if (!why.empty())
        return why;
    // OPEN_ALWAYS keeps existing content, so a refused item is left as it was and the file is
    // emptied only here.
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(file.handle, start, nullptr, FILE_BEGIN) || !SetEndOfFile(file.handle))
        return "cannot be written";
    for (size_t done = 0; done < bytes.size();) {
        // WriteFile takes a 32-bit length, so large data goes out in pieces of at most 1 GiB; 2.5
        // GiB takes at least three calls.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD wrote = 0;
        if (!WriteFile(file.handle, bytes.data() + done, chunk, &wrote, nullptr) || wrote == 0)
            return "cannot be written";
        done += wrote;
    }
    // Set after the last write, because writing would update the time again.
    SetTime(file.handle, written);
    return "";
}

// Makes no folders and reports no failure. Adding entries to a folder changes its write time, so
// this has to come after its contents are written.
void Target::SetFolderTime(const std::vector<std::string>& parts, uint64_t written) {
    fs::path path = state_->root;
    for (const std::string& part : parts)
        path /= PathOf(part);
    FileHandle folder(OpenItself(path, FILE_WRITE_ATTRIBUTES, OPEN_EXISTING));
    if (folder.IsOpen() && Refusal(folder.handle, true).empty())
        SetTime(folder.handle, written);
}

}  // namespace pack_files
