// The whole-file save on POSIX systems: a new file beside the old one,
// fsync, and one rename over it.
#include "platform/SaveFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Follows the name through any links to the file they lead to, which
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

SaveFileResult SaveFileWhole(const std::string& name, const std::string& text) {
    SaveFileResult outcome;
    // Through a link the text lands in the file it leads to; the link stays
    // as the player made it.
    outcome.target = SaveTarget(name);
    const std::string& target = outcome.target;
    struct stat old {};
    const bool exists = stat(target.c_str(), &old) == 0;
    // A file that is not ours to write, or a folder of that name, is left as
    // it is: replacing it by a rename would lose settings that were only
    // unreadable this time.
    if (exists && (!S_ISREG(old.st_mode) || access(target.c_str(), W_OK) != 0)) {
        outcome.reason = S_ISREG(old.st_mode) ? std::strerror(EACCES) : "not a file";
        return outcome;
    }
    const SaveResult beside = SaveBeside(target, text, exists ? &old : nullptr);
    if (beside.done) {
        outcome.done = true;
        return outcome;
    }
    // A folder that takes no new file, or a name in the way of the new one:
    // a file that may be written is written where it is.
    const SaveResult inPlace = (beside.couldCreate || !exists) ? beside : SaveInPlace(target, text);
    outcome.done = inPlace.done;
    if (!inPlace.done)
        outcome.reason = std::strerror(inPlace.error);
    return outcome;
}

std::string SettingsFilePath(const std::string& name) {
    return name;
}

bool ReadFileHead(const std::string& name, size_t limit, std::string& text) {
    std::ifstream file(name, std::ios::in | std::ios::binary);
    if (!file)
        return false;
    text.resize(limit);
    file.read(text.data(), static_cast<std::streamsize>(limit));
    text.resize(static_cast<size_t>(file.gcount()));
    return true;
}
