// What the tests do differently on each system: processes, the environment,
// temporary folders, links and running a program. One file per system
// (posix/TestPlatform.cpp, windows/TestPlatform.cpp), chosen by the build;
// on POSIX the processes, programs and what the system offers are in
// posix/TestSystem.cpp, which the browser build's web/TestSystem.cpp
// replaces (its tests run in node, one process on one thread).
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace test::os {

int ProcessId();
// True when no process with this id runs any more.
bool ProcessGone(int pid);

// Makes a new folder named `prefix` followed by a unique ending; its path,
// or empty when it could not be made.
std::string MakeUniqueFolder(const std::string& prefix);

void SetEnv(const char* name, const std::string& value);
void UnsetEnv(const char* name);
std::vector<std::string> EnvironmentNames();

// The value of TZ that means UTC to the C library.
const char* UtcZone();
bool LocalTime(std::time_t time, std::tm& out);

// A symbolic link at `link` to `target` (a file or a folder); on Windows a
// reparse point made through the Win32 call.
bool MakeLink(const std::filesystem::path& target, const std::filesystem::path& link, bool folder);
// True when `path` itself is a link (a reparse point on Windows).
bool IsLink(const std::filesystem::path& path);
// `link` leads to the folder `target`: a link where the system makes one,
// else a copy. True when `link` is a link.
bool LinkOrCopyFolder(const std::filesystem::path& target, const std::filesystem::path& link);

// Removes `folder` and everything in it, as far as it can, trying each entry
// once: never follows a link out of the folder, clears read-only flags, and
// leaves behind what another process still holds.
void RemoveFolder(const std::filesystem::path& folder);

// A file's read-only and hidden flags (Windows' attributes; on POSIX read-only
// is the lack of write bits, and nothing is hidden by a flag).
enum class FileFlag { kReadOnly, kHidden };
bool SetFileFlag(const std::filesystem::path& path, FileFlag flag, bool on);
bool HasFileFlag(const std::filesystem::path& path, FileFlag flag);

// Runs `argv` (argv[0] a path to the program, or a name on PATH for the
// host's own tools) and collects its output; code -1 when it could not run.
struct ProgramRun {
    int code = -1;
    std::string out;
    std::string err;
};
ProgramRun RunProgram(const std::vector<std::string>& argv);
// True where the tests can start other processes at all (a child of their
// own, the packer, ...).
bool ProcessesRun();
// True where the build machine's own programs (fc-query, ...) can be run.
bool HostProgramsRun();
// True where a test can start a thread of its own, and SDL its audio thread.
bool ThreadsRun();

// True where the C library's long double sinl, cosl, atan2l and sqrtl are
// exact enough to judge the rules' own functions by.
bool LongDoubleMathIsAReference();
// True where the C library's iconv converts as the one the archive's code
// page tables were read from (GNU's): it refuses what a page lacks.
bool IconvIsAReference();

// True where the file system gives a file a second name (a hard link).
bool HardLinksMade();
// True where a test can capture what the process writes to its standard
// error (GoogleTest's CaptureStderr).
bool StandardErrorCaptured();

// True where a face that is not there is stood in for by the fonts the
// build configured (fontconfig); elsewhere the system has what it has.
bool FontStandInsAreTheBuilds();

// The name executables end with ("" or ".exe").
const char* ExecutableSuffix();

}  // namespace test::os
