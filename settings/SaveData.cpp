#include "settings/SaveData.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kDefaults = "bgm 128\nse 64\ntips on\n";

// Parses like atoi, without its undefined behaviour on overflow: the value
// saturates at the int range.
int ParseInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 2147483648LL)
            value = 2147483648LL;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        value = 2147483647LL;
    return static_cast<int>(value);
}

// Follows "savedata.txt" through any links to the file they lead to, which
// need not exist yet. A loop of links is left to the open to refuse.
std::string SaveTarget(const std::string& name) {
    namespace fs = std::filesystem;
    fs::path path = name;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error)))
            break;
        const fs::path to = fs::read_symlink(path, error);
        if (error)
            break;
        path = to.is_absolute() ? to : path.parent_path() / to;
    }
    return path.string();
}

struct SaveResult {
    bool done = false;
    bool couldCreate = false;  // the new file beside the old one could be made
    int error = 0;
};

bool WriteAll(int fd, const std::string& text, off_t at) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n =
            pwrite(fd, text.data() + done, text.size() - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The new settings go to a file beside the old one, with the old one's
// permission bits, and replace it in one rename: a crash or a full disk
// mid-save leaves the old file whole.
SaveResult SaveBeside(const std::string& target, const std::string& text, const struct stat* old) {
    SaveResult result;
    const std::string temporary = target + ".tmp";
    const mode_t mode = old != nullptr ? (old->st_mode & 07777) : 0666;
    const int fd =
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    result.couldCreate = true;
    bool ok = true;
    if (old != nullptr) {
        // The process's mask took bits away at the open: the old file's own
        // bits come back. Its owner too where that is allowed (a save run as
        // root); elsewhere the new file is the saver's own, as the old was.
        ok = fchmod(fd, mode) == 0;
        [[maybe_unused]] const int owned = fchown(fd, old->st_uid, old->st_gid);
    }
    ok = ok && WriteAll(fd, text, 0) && fsync(fd) == 0;
    if (!ok)
        result.error = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        result.error = errno;
    }
    if (ok && rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        result.error = errno;
    }
    if (!ok) {
        unlink(temporary.c_str());
        return result;
    }
    result.done = true;
    return result;
}

// Writes the settings over the old ones in the file itself. Should the write
// fail half-way, the old bytes are put back as far as they can be.
SaveResult SaveInPlace(const std::string& target, const std::string& text) {
    SaveResult result;
    std::string previous;
    {
        std::ifstream in(target, std::ios::binary);
        previous.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    bool ok = WriteAll(fd, text, 0) && ftruncate(fd, static_cast<off_t>(text.size())) == 0 &&
              fsync(fd) == 0;
    if (!ok) {
        result.error = errno;
        if (WriteAll(fd, previous, 0)) {
            [[maybe_unused]] const int cut = ftruncate(fd, static_cast<off_t>(previous.size()));
        }
    }
    if (close(fd) != 0 && ok) {
        ok = false;
        result.error = errno;
    }
    result.done = ok;
    return result;
}

}  // namespace

SaveData::SaveData() {
    Load();
}

SaveData& SaveData::Instance() {
    static SaveData instance;
    return instance;
}

int SaveData::ReadPairs(const std::string& text) {
    std::istringstream in(text);
    std::string key;
    std::string value;
    int pairs = 0;
    while (in >> key && in >> value) {
        entries.emplace(key, value);
        ++pairs;
    }
    return pairs;
}

void SaveData::Load() {
    std::string text;
    std::ifstream file(kFileName, std::ios::in | std::ios::binary);
    if (file) {
        std::vector<char> buffer(kMaxFileBytes);
        file.read(buffer.data(), kMaxFileBytes);
        text.assign(buffer.data(), static_cast<size_t>(file.gcount()));
    }
    if (ReadPairs(text) == 0)
        ReadPairs(kDefaults);
}

void SaveData::Reload() {
    entries.clear();
    Load();
}

std::string SaveData::GetString(const std::string& key) const {
    auto it = entries.find(key);
    return it == entries.end() ? std::string() : it->second;
}

int SaveData::GetInt(const std::string& key) const {
    auto it = entries.find(key);
    return it == entries.end() ? 0 : ParseInt(it->second);
}

void SaveData::SetVolumes(int music, int effect) {
    entries["bgm"] = std::to_string(music);
    entries["se"] = std::to_string(effect);
}

void SaveData::SetTips(bool on) {
    entries["tips"] = on ? "on" : "off";
}

void SaveData::Save() {
    std::string text;
    for (const auto& [key, value] : entries)
        text.append(key).append(" ").append(value).append("\n");

    // Through a link the settings land in the file it leads to; the link
    // stays as the player made it.
    const std::string target = SaveTarget(kFileName);
    struct stat old {};
    const bool exists = stat(target.c_str(), &old) == 0;
    // A file that is not ours to write, or a folder of that name, is left as
    // it is: replacing it by a rename would lose settings that were only
    // unreadable this time.
    if (exists && (!S_ISREG(old.st_mode) || access(target.c_str(), W_OK) != 0)) {
        std::fprintf(stderr,
                     "nightglaze: the settings could not be saved to \"%s\" (%s); it keeps what "
                     "it held\n",
                     target.c_str(), S_ISREG(old.st_mode) ? std::strerror(EACCES) : "not a file");
        return;
    }
    const SaveResult beside = SaveBeside(target, text, exists ? &old : nullptr);
    if (beside.done)
        return;
    // A folder that takes no new file, or a name in the way of the new one:
    // a settings file that may be written is written where it is.
    const SaveResult inPlace = (beside.couldCreate || !exists) ? beside : SaveInPlace(target, text);
    if (inPlace.done)
        return;
    std::fprintf(
        stderr,
        "nightglaze: the settings could not be saved to \"%s\" (%s); it keeps what it held\n",
        target.c_str(), std::strerror(inPlace.error));
}
