#include "archive/ArchivePath.h"

#include <filesystem>
#include <mutex>
#include <system_error>
#include <unordered_map>

#include "archive/ArchiveName.h"

namespace archive {

namespace fs = std::filesystem;

namespace {

// Paths are UTF-8 inside the game; the file system's own form (UTF-16 on
// Windows) is reached through these two.
fs::path FromUtf8(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::string ToUtf8(const fs::path& path) {
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

// A drive such as "C:" leads a Windows path; elsewhere no name is one.
bool IsDrive(const std::string& part) {
    return part.size() == 2 && part[1] == ':' && FromUtf8(part + "/").has_root_name();
}

// True when the folder's file system finds a name whatever its case (as
// Windows' does): the folder's name in the other case leads to the folder
// itself, not to a twin. Such a folder needs no listing, since a name that
// is not there as written is not there in any case. A name without letters
// cannot tell. Asking costs more than a listing on some systems, and the
// answer does not change while the game runs: it is kept for each folder.
bool FoldsCase(const std::string& dir) {
    static std::mutex mutex;
    static std::unordered_map<std::string, bool> known;
    std::string folder = dir;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (const auto it = known.find(folder); it != known.end())
            return it->second;
    }
    std::string other = folder;
    const size_t slash = other.find_last_of('/');
    bool flipped = false;
    for (size_t i = slash == std::string::npos ? 0 : slash + 1; i < other.size(); ++i) {
        char& c = other[i];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
            flipped = true;
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
            flipped = true;
        }
    }
    std::error_code error;
    const bool folds = flipped && KindOf(other) == PathKind::Folder &&
                       fs::equivalent(FromUtf8(folder), FromUtf8(other), error) && !error;
    // A folder that is not there is asked again once it may be.
    if (KindOf(folder) == PathKind::Folder) {
        std::lock_guard<std::mutex> lock(mutex);
        // The game looks into a handful of folders; a tool walking many
        // starts the record afresh now and then.
        if (known.size() >= 1024)
            known.clear();
        known.emplace(folder, folds);
    }
    return folds;
}

}  // namespace

std::string RootOf(const std::vector<std::string>& components, size_t& first) {
    if (!components.empty() && IsDrive(components[0])) {
        first = 1;
        return components[0] + "/";
    }
    first = 0;
    return "/";
}

bool AbsoluteComponents(const char* path, std::vector<std::string>& components) {
    components.clear();
    if (path == nullptr || *path == '\0')
        return false;
    std::string text(path);
    for (char& c : text) {
        if (c == '\\')
            c = '/';
    }
    std::string full;
    if (text[0] != '/' && !FromUtf8(text).is_absolute()) {
        std::error_code error;
        const fs::path cwd = fs::current_path(error);
        if (error)
            return false;
        full = ToUtf8(cwd) + "/";
    }
    full += text;
    size_t start = 0;
    for (size_t i = 0; i <= full.size(); ++i) {
        if (i < full.size() && full[i] != '/')
            continue;
        const std::string part = full.substr(start, i - start);
        start = i + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            // Never above the root, nor above a drive.
            if (!components.empty() && !(components.size() == 1 && IsDrive(components[0])))
                components.pop_back();
            continue;
        }
        components.push_back(part);
    }
    return !components.empty();
}

PathKind KindOf(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(FromUtf8(path), error);
    if (error || status.type() == fs::file_type::not_found)
        return PathKind::Missing;
    if (status.type() == fs::file_type::regular)
        return PathKind::File;
    if (status.type() == fs::file_type::directory)
        return PathKind::Folder;
    return PathKind::Other;
}

bool FindCaseless(const std::string& dir, const std::string& name, std::string& actual) {
    const std::string base = !dir.empty() && dir.back() == '/' ? dir : dir + "/";
    if (KindOf(base + name) != PathKind::Missing) {
        actual = base + name;
        return true;
    }
    if (FoldsCase(dir))
        return false;
    const std::string wanted = UpperAscii(name);
    std::error_code error;
    fs::directory_iterator it(FromUtf8(dir), error);
    if (error)
        return false;
    std::string best;
    // Stepping with an error code: a folder that changes underfoot ends the
    // scan instead of throwing.
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string candidate = ToUtf8(it->path().filename());
        // Of several spellings, the first in byte order, so that the choice
        // does not depend on the order the folder lists them in.
        if (UpperAscii(candidate) == wanted && (best.empty() || candidate < best)) {
            best = candidate;
        }
    }
    if (best.empty())
        return false;
    actual = base + best;
    return true;
}

}  // namespace archive
