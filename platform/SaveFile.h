// Writing a small file whole: afterwards it holds either what it held or the
// new text, never a torn mix, whatever happens mid-way (a crash, a full disk).
// Each system does it with its own means (platform/posix/, platform/windows/).
#pragma once

#include <cstddef>
#include <string>

struct SaveFileResult {
    bool done = false;
    // The file that was (or would have been) written: the name after links.
    std::string target;
    // Why the file keeps what it held, in words for the message.
    std::string reason;
};

// Writes `text` to the file `name` (UTF-8), following links to the file they
// lead to and leaving the links as they are. The file's permission bits are
// kept. A file that is not a plain file, or not ours to write, is left alone.
SaveFileResult SaveFileWhole(const std::string& name, const std::string& text);

// Where the settings file `name` is kept. Where the game runs in a folder of
// its own (Linux's launcher, the portable Windows folder), the name itself,
// in the working folder; the game installed on Windows keeps it in the
// user's application data folder.
std::string SettingsFilePath(const std::string& name);

// Reads at most `limit` bytes of the file `name` (UTF-8) into `text`; false
// when it cannot be opened.
bool ReadFileHead(const std::string& name, size_t limit, std::string& text);
