#include "tools/pack/PackFiles.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "archive/ArchiveWriter.h"

namespace fs = std::filesystem;

namespace pack_files {

namespace {

// A file descriptor that closes itself.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            Close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    // False when the descriptor was open and closing it reported an error.
    bool Close() {
        const bool ok = fd_ < 0 || ::close(fd_) == 0;
        fd_ = -1;
        return ok;
    }

private:
    int fd_;
};

// Why `name` in the folder `parent` could not be opened: a link is named as
// such, whatever error the open gave for it.
std::string OpenFailure(int parent, const std::string& name, int error) {
    struct stat info {};
    if (::fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(info.st_mode))
            return "is a link; not written through";
        if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
            return "is not a plain file or folder; not written";
    }
    return std::strerror(error);
}

// Opens the folder `parts` under the folder `root`, one component at a time
// relative to its parent and never following a link, making the folders
// that are missing: whatever the target folder holds, nothing below it leads
// out of it. On failure `failed` is the path of the component that failed
// and `why` the reason.
bool OpenFolderUnder(int root, const fs::path& rootPath, const std::vector<std::string>& parts,
                     Descriptor& out, fs::path& failed, std::string& why) {
    Descriptor current(::fcntl(root, F_DUPFD_CLOEXEC, 0));
    fs::path path = rootPath;
    for (const std::string& part : parts) {
        path /= part;
        if (!current.Valid() ||
            (::mkdirat(current.Get(), part.c_str(), 0777) != 0 && errno != EEXIST)) {
            failed = path;
            why = std::strerror(errno);
            return false;
        }
        Descriptor next(
            ::openat(current.Get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.Valid()) {
            failed = path;
            why = OpenFailure(current.Get(), part, errno);
            return false;
        }
        current = std::move(next);
    }
    out = std::move(current);
    return true;
}

// The archive keeps write times, so that an unpacked tree packs the same.
void SetWriteTime(int fd, uint64_t fileTime) {
    if (fileTime == 0)
        return;
    timespec times[2] = {};
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(archive::UnixFromFileTime(fileTime));
    ::futimens(fd, times);
}

// Writes `bytes` as the plain file `name` in the folder `parent`: a link
// there is refused, not followed, and so is anything but a plain file.
std::string WriteFileAt(int parent, const std::string& name, const std::vector<uint8_t>& bytes,
                        uint64_t written) {
    Descriptor file(::openat(parent, name.c_str(),
                             O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
    if (!file.Valid())
        return OpenFailure(parent, name, errno);
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return "is not a plain file; not overwritten";
    if (::ftruncate(file.Get(), 0) != 0)
        return "cannot be written";
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(file.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return "cannot be written";
        done += size_t(n);
    }
    SetWriteTime(file.Get(), written);
    if (!file.Close())
        return "cannot be written";
    return "";
}

}  // namespace

std::vector<std::string> Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

fs::path PathOf(const std::string& utf8) {
    return fs::path(utf8);
}

std::string Utf8Of(const fs::path& path) {
    return path.string();
}

bool Matches(const std::string& pattern, const std::string& text) {
    return fnmatch(pattern.c_str(), text.c_str(), 0) == 0;
}

uint64_t WriteTime(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return 0;
    return archive::FileTimeFromUnix(info.st_mtime);
}

bool IsLink(const fs::path& path) {
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(path, error));
}

struct Target::State {
    Descriptor root;
    fs::path path;
};

Target::Target() : state_(std::make_unique<State>()) {}
Target::~Target() = default;

bool Target::Open(const fs::path& dir, std::string& why) {
    state_->path = dir;
    state_->root = Descriptor(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!state_->root.Valid())
        why = std::strerror(errno);
    return state_->root.Valid();
}

bool Target::Folder(const std::vector<std::string>& parts, fs::path& failed, std::string& why) {
    Descriptor folder;
    return OpenFolderUnder(state_->root.Get(), state_->path, parts, folder, failed, why);
}

std::string Target::Write(const std::vector<std::string>& parts, const std::string& name,
                          const std::vector<uint8_t>& bytes, uint64_t written) {
    Descriptor folder;
    fs::path failed;
    std::string why;
    if (!OpenFolderUnder(state_->root.Get(), state_->path, parts, folder, failed, why))
        return why;
    return WriteFileAt(folder.Get(), name, bytes, written);
}

void Target::SetFolderTime(const std::vector<std::string>& parts, uint64_t written) {
    Descriptor folder;
    fs::path failed;
    std::string why;
    if (OpenFolderUnder(state_->root.Get(), state_->path, parts, folder, failed, why))
        SetWriteTime(folder.Get(), written);
}

}  // namespace pack_files
