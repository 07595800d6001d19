#include "tests/TestPlatform.h"

#include <windows.h>
#include <winioctl.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/windows/WideText.h"

namespace test::os {

namespace fs = std::filesystem;

namespace {

// A command line that the C runtime splits back into `argv`.
std::wstring CommandLine(const std::vector<std::string>& argv) {
    std::wstring line;
    for (const std::string& arg : argv) {
        if (!line.empty())
            line += L' ';
        line += L'"';
        size_t slashes = 0;
        for (wchar_t ch : Widen(arg)) {
            if (ch == L'\\') {
                ++slashes;
                continue;
            }
            line.append(ch == L'"' ? slashes * 2 + 1 : slashes, L'\\');
            slashes = 0;
            line += ch;
        }
        line.append(slashes * 2, L'\\');
        line += L'"';
    }
    return line;
}

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int ProcessId() {
    return static_cast<int>(GetCurrentProcessId());
}

bool ProcessGone(int pid) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr)
        return GetLastError() == ERROR_INVALID_PARAMETER;
    const bool gone = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return gone;
}

std::string MakeUniqueFolder(const std::string& prefix) {
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        const std::string path = prefix + std::to_string(GetTickCount() + attempt * 7919u) +
                                 std::to_string(GetCurrentProcessId());
        if (CreateDirectoryW(fs::u8path(path).c_str(), nullptr))
            return path;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return "";
    }
    return "";
}

// Both the C runtime's copy and the process's own table: SDL reads the
// latter.
void SetEnv(const char* name, const std::string& value) {
    _putenv_s(name, value.c_str());
    SetEnvironmentVariableW(Widen(name).c_str(), Widen(value).c_str());
}

void UnsetEnv(const char* name) {
    _putenv_s(name, "");
    SetEnvironmentVariableW(Widen(name).c_str(), nullptr);
}

std::vector<std::string> EnvironmentNames() {
    std::vector<std::string> names;
    wchar_t* block = GetEnvironmentStringsW();
    for (const wchar_t* entry = block; entry != nullptr && *entry != L'\0';
         entry += wcslen(entry) + 1) {
        const std::wstring text = entry;
        // Entries such as "=C:=C:\..." hold the drives' folders, not names.
        if (text[0] != L'=')
            names.push_back(Narrow(text.substr(0, text.find(L'='))));
    }
    FreeEnvironmentStringsW(block);
    return names;
}

const char* UtcZone() {
    return "UTC0";
}

bool LocalTime(std::time_t time, std::tm& out) {
    return localtime_s(&out, &time) == 0;
}

namespace {

// Sets a reparse point on the new file or folder `link`: a junction
// (IO_REPARSE_TAG_MOUNT_POINT) or a symbolic link (IO_REPARSE_TAG_SYMLINK),
// each to the absolute `target`.
bool SetReparsePoint(const fs::path& target, const fs::path& link, DWORD tag) {
    fs::path absolute = fs::absolute(target).lexically_normal();
    if (!absolute.has_filename())
        absolute = absolute.parent_path();
    const std::wstring print = absolute.wstring();
    const std::wstring substitute = L"\\??\\" + print;
    HANDLE item = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (item == INVALID_HANDLE_VALUE)
        return false;
    // REPARSE_DATA_BUFFER: tag, length, then the names' offsets and lengths
    // (a symbolic link has flags after them), then both names, each ending
    // in a null.
    const size_t header = tag == IO_REPARSE_TAG_SYMLINK ? 12 : 8;
    const size_t names = (substitute.size() + 1 + print.size() + 1) * sizeof(wchar_t);
    std::vector<unsigned char> buffer(8 + header + names);
    auto put16 = [&](size_t at, size_t value) {
        buffer[at] = static_cast<unsigned char>(value & 0xff);
        buffer[at + 1] = static_cast<unsigned char>(value >> 8);
    };
    std::memcpy(buffer.data(), &tag, 4);
    put16(4, header + names);
    put16(8, 0);
    put16(10, substitute.size() * sizeof(wchar_t));
    put16(12, (substitute.size() + 1) * sizeof(wchar_t));
    put16(14, print.size() * sizeof(wchar_t));
    unsigned char* text = buffer.data() + 8 + header;
    std::memcpy(text, substitute.c_str(), (substitute.size() + 1) * sizeof(wchar_t));
    std::memcpy(text + (substitute.size() + 1) * sizeof(wchar_t), print.c_str(),
                (print.size() + 1) * sizeof(wchar_t));
    DWORD returned = 0;
    const bool made =
        DeviceIoControl(item, FSCTL_SET_REPARSE_POINT, buffer.data(),
                        static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr) != 0;
    CloseHandle(item);
    return made;
}

}  // namespace

// A folder is linked by a junction, a file by a symbolic link: both through
// the reparse point call, which works where CreateSymbolicLinkW needs a
// privilege or is not there. Either must lead somewhere afterwards.
bool MakeLink(const fs::path& target, const fs::path& link, bool folder) {
    if (folder) {
        if (!CreateDirectoryW(link.c_str(), nullptr))
            return false;
    } else {
        HANDLE file = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        CloseHandle(file);
    }
    const DWORD tag = folder ? IO_REPARSE_TAG_MOUNT_POINT : IO_REPARSE_TAG_SYMLINK;
    if (SetReparsePoint(target, link, tag) && IsLink(link))
        return true;
    if (folder)
        RemoveDirectoryW(link.c_str());
    else
        DeleteFileW(link.c_str());
    return false;
}

bool IsLink(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Without a junction (Wine makes none) the files are linked one by one:
// hard links cost no copying, and each test process gets the data at once.
bool LinkOrCopyFolder(const fs::path& target, const fs::path& link) {
    if (MakeLink(target, link, true) && fs::exists(link))
        return true;
    std::error_code error;
    fs::create_directories(link, error);
    for (auto it = fs::recursive_directory_iterator(target, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::path to = link / fs::relative(it->path(), target);
        std::error_code failed;
        if (it->is_directory()) {
            fs::create_directories(to, failed);
            continue;
        }
        fs::create_hard_link(it->path(), to, failed);
        if (failed)
            fs::copy_file(it->path(), to, failed);
    }
    return false;
}

// The C++ library's remove_all is not used here: under Wine it was seen going
// round for minutes over a test folder whose data files are hard links that
// the other test process had open, and it may follow a junction. This walk
// takes every name once and never enters a reparse point.
void RemoveFolder(const fs::path& folder) {
    const std::wstring path = folder.wstring();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileW(path.c_str());
        return;
    }
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            std::vector<std::wstring> names;
            do {
                const std::wstring name = found.cFileName;
                if (name != L"." && name != L"..")
                    names.push_back(name);
            } while (FindNextFileW(find, &found));
            FindClose(find);
            for (const std::wstring& name : names)
                RemoveFolder(folder / name);
        }
    }
    RemoveDirectoryW(path.c_str());
}

namespace {

DWORD Attribute(FileFlag flag) {
    return flag == FileFlag::kReadOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_HIDDEN;
}

}  // namespace

bool SetFileFlag(const fs::path& path, FileFlag flag, bool on) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    attributes = on ? attributes | Attribute(flag) : attributes & ~Attribute(flag);
    return SetFileAttributesW(path.c_str(), attributes) != 0;
}

bool HasFileFlag(const fs::path& path, FileFlag flag) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & Attribute(flag));
}

ProgramRun RunProgram(const std::vector<std::string>& argv) {
    ProgramRun run;
    if (argv.empty())
        return run;
    wchar_t folder[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, folder) == 0)
        return run;
    const fs::path base = fs::path(folder) / ("nightglaze_run_" + std::to_string(ProcessId()));
    const fs::path outPath = base.wstring() + L".out";
    const fs::path errPath = base.wstring() + L".err";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE out = CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    HANDLE err = CreateFileW(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    std::wstring line = CommandLine(argv);
    PROCESS_INFORMATION process{};
    const bool started = out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
                         CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    if (out != INVALID_HANDLE_VALUE)
        CloseHandle(out);
    if (err != INVALID_HANDLE_VALUE)
        CloseHandle(err);
    if (started) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(process.hProcess, &code))
            run.code = static_cast<int>(code);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        run.out = ReadWhole(outPath);
        run.err = ReadWhole(errPath);
    }
    DeleteFileW(outPath.c_str());
    DeleteFileW(errPath.c_str());
    return run;
}

// mingw-w64's x87 functions lose bits far from zero.
bool LongDoubleMathIsAReference() {
    return false;
}

bool FontStandInsAreTheBuilds() {
    return false;
}

bool IconvIsAReference() {
    return true;
}

bool HardLinksMade() {
    return true;
}

bool StandardErrorCaptured() {
    return true;
}

bool ProcessesRun() {
    return true;
}

bool ThreadsRun() {
    return true;
}

bool HostProgramsRun() {
    return false;
}

const char* ExecutableSuffix() {
    return ".exe";
}

}  // namespace test::os
