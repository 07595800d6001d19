#include "tests/TestPlatform.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/select.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <tuple>

extern char** environ;

namespace test::os {

namespace fs = std::filesystem;

int ProcessId() {
    return static_cast<int>(getpid());
}

bool ProcessGone(int pid) {
    return kill(pid, 0) != 0 && errno == ESRCH;
}

std::string MakeUniqueFolder(const std::string& prefix) {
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

ProgramRun RunProgram(const std::vector<std::string>& argv) {
    ProgramRun run;
    int out[2];
    int err[2];
    if (argv.empty() || pipe(out) != 0)
        return run;
    if (pipe(err) != 0) {
        close(out[0]);
        close(out[1]);
        return run;
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {out[0], out[1], err[0], err[1]})
            close(fd);
        std::vector<char*> args;
        args.reserve(argv.size() + 1);
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    // Both pipes are read at once, so that a program that fills one while
    // the other is read cannot block.
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    fcntl(err[0], F_SETFL, O_NONBLOCK);
    bool outOpen = true;
    bool errOpen = true;
    char buffer[4096];
    while (child > 0 && (outOpen || errOpen)) {
        fd_set ready;
        FD_ZERO(&ready);
        if (outOpen)
            FD_SET(out[0], &ready);
        if (errOpen)
            FD_SET(err[0], &ready);
        if (select(std::max(out[0], err[0]) + 1, &ready, nullptr, nullptr, nullptr) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (auto [fd, open, text] :
             {std::tuple{out[0], &outOpen, &run.out}, std::tuple{err[0], &errOpen, &run.err}}) {
            if (!*open || !FD_ISSET(fd, &ready))
                continue;
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got > 0)
                text->append(buffer, size_t(got));
            else if (got == 0 || errno != EAGAIN)
                *open = false;
        }
    }
    close(out[0]);
    close(err[0]);
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
        WEXITSTATUS(status) != 127)
        run.code = WEXITSTATUS(status);
    return run;
}

bool LongDoubleMathIsAReference() {
    return true;
}

bool FontStandInsAreTheBuilds() {
    return true;
}

bool HostProgramsRun() {
    return true;
}

const char* ExecutableSuffix() {
    return "";
}

}  // namespace test::os
