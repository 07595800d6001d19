/*
 * Carries out the tests' file, environment, link and time helpers with POSIX calls and
 * std::filesystem. The functions keep no state of their own, but the environment ones act on the
 * whole process. File system errors come back as an empty string or false, or are dropped when a
 * folder is removed.
 */
#include "tests/TestPlatform.h"

#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace test::os {

namespace fs = std::filesystem;

std::string MakeUniqueFolder(const std::string& prefix) {
    // mkdtemp wants six X at the end and overwrites them in place, so the string must be a
    // writable copy; afterwards it holds the real path.
    std::string pattern = prefix + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return "";
    return pattern;
}

void SetEnv(const char* name, const std::string& value) {
    setenv(name, value.c_str(), 1);
}

void UnsetEnv(const char* name) {
    unsetenv(name);
}

std::vector<std::string> EnvironmentNames() {
    std::vector<std::string> names;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // "HOME=/root" gives "HOME"; an entry without '=' is kept whole, since find then returns
        // npos.
        names.push_back(text.substr(0, text.find('=')));
    }
    return names;
}

const char* UtcZone() {
    return "UTC";
}

bool LocalTime(std::time_t time, std::tm& out) {
    return localtime_r(&time, &out) != nullptr;
}

bool MakeLink(const fs::path& target, const fs::path& link, bool) {
    return symlink(target.c_str(), link.c_str()) == 0;
}

bool IsLink(const fs::path& path) {
    std::error_code error;
    // symlink_status does not follow the link, so a link to a missing target still counts.
    return fs::is_symlink(fs::symlink_status(path, error));
}

bool LinkOrCopyFolder(const fs::path& target, const fs::path& link) {
    return MakeLink(target, link, true);
}

void RemoveFolder(const fs::path& folder) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

bool SetFileFlag(const fs::path& path, FileFlag flag, bool on) {
    if (flag != FileFlag::kReadOnly)
        return false;
    std::error_code error;
    // Turning the flag off adds all three write bits rather than restoring earlier ones: 0640
    // becomes 0440, then 0662.
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    on ? fs::perm_options::remove : fs::perm_options::add, error);
    return !error;
}

bool HasFileFlag(const fs::path& path, FileFlag flag) {
    std::error_code error;
    const fs::perms perms = fs::status(path, error).permissions();
    return flag == FileFlag::kReadOnly && !error &&
           (perms & fs::perms::owner_write) == fs::perms::none;
}

const char* ExecutableSuffix() {
    return "";
}

}  // namespace test::os
