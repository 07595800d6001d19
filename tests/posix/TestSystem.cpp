// The processes and programs of the tests on POSIX systems, and what the
// system's libraries can be trusted with.
#include "tests/TestPlatform.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <tuple>

namespace test::os {

int ProcessId() {
    return static_cast<int>(getpid());
}

bool ProcessGone(int pid) {
    // Signal 0 delivers nothing and only checks the pid. EPERM means the process exists, and a
    // child that has ended but was not waited for still counts as present.
    return kill(pid, 0) != 0 && errno == ESRCH;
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
        // The copies on 1 and 2 stay open through execvp; the four original descriptors must not
        // leak into the program.
        for (int fd : {out[0], out[1], err[0], err[1]})
            close(fd);
        std::vector<char*> args;
        // The pointers lead into argv's strings, which live until execvp replaces the process
        // image.
        args.reserve(argv.size() + 1);
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers that
        // fork copied from the test process.
        _exit(127);
    }
    // While the parent holds a write end, read never reports the end of the output and the loop
    // below would not finish.
    close(out[1]);
    close(err[1]);
    // Both pipes are read at once, so that a program that fills one while
    // the other is read cannot block.
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    fcntl(err[0], F_SETFL, O_NONBLOCK);
    bool outOpen = true;
    bool errOpen = true;
    char buffer[4096];
    // After a failed fork child is -1: the loop and the wait are skipped, and the run goes back as
    // it was constructed.
    while (child > 0 && (outOpen || errOpen)) {
        // select overwrites the set, so it is rebuilt each round from the pipes still open.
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
    // The code is set only after a normal exit with a status other than 127; a program killed by a
    // signal or never started leaves it untouched.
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

bool IconvIsAReference() {
    return true;
}

// SaveReplacesTheFileInOneStep skips itself when this is false.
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

}  // namespace test::os
