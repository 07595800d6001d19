#include "archive/ArchivePath.h"

#include <filesystem>
#include <system_error>

#include "archive/ArchiveName.h"

namespace archive {

namespace fs = std::filesystem;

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
    if (text[0] != '/') {
        std::error_code error;
        const fs::path cwd = fs::current_path(error);
        if (error)
            return false;
        full = cwd.string() + "/";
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
            if (!components.empty())
                components.pop_back();
            continue;
        }
        components.push_back(part);
    }
    return !components.empty();
}

PathKind KindOf(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || status.type() == fs::file_type::not_found)
        return PathKind::Missing;
    if (status.type() == fs::file_type::regular)
        return PathKind::File;
    if (status.type() == fs::file_type::directory)
        return PathKind::Folder;
    return PathKind::Other;
}

bool FindCaseless(const std::string& dir, const std::string& name, std::string& actual) {
    const std::string base = dir == "/" ? dir : dir + "/";
    if (KindOf(base + name) != PathKind::Missing) {
        actual = base + name;
        return true;
    }
    const std::string wanted = UpperAscii(name);
    std::error_code error;
    fs::directory_iterator it(dir, error);
    if (error)
        return false;
    std::string best;
    // Stepping with an error code: a folder that changes underfoot ends the
    // scan instead of throwing.
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string candidate = it->path().filename().string();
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
