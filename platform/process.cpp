/*
 * Starts and tracks child processes with fork and exec. spawn_child builds a null-terminated argv
 * from the spec and forks. In the child, become_child resets signals, wires the standard streams
 * and the one inherited descriptor, changes directory and execs. Any failure there is written as
 * an errno value to a close-on-exec pipe, so the parent sees a failed start as a full int read and
 * a successful exec as end-of-file. poll_child and wait_child reap with waitpid and turn the
 * status into a ChildExit.
 */
#include "platform/process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/halt.hpp"

namespace plat {

namespace {

ChildExit decode(int status) {
    ChildExit e;
    if (WIFEXITED(status)) {
        e.exited = true;
        e.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        e.signal = WTERMSIG(status);
    }
    return e;
}

// Runs in the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void become_child(const ChildSpec& spec, char* const* argv, int report_fd) {
    if (spec.new_session) ::setsid();
    // Signal dispositions other than "ignore" are reset by exec; put back
    // the defaults of the ones a door relies on being fresh.
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGHUP, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    // /dev/null stands in for any stream whose descriptor is -1, so it is opened before the dup2
    // calls that may use it.
    int null_fd = ::open("/dev/null", O_RDWR);
    int out = spec.output_fd >= 0 ? spec.output_fd : null_fd;
    ::dup2(spec.input_fd >= 0 ? spec.input_fd : null_fd, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    // null_fd is closed only if it landed above the standard numbers and is not the descriptor the
    // child must keep.
    if (null_fd > STDERR_FILENO && null_fd != spec.inherit_fd) ::close(null_fd);
    // Clearing FD_CLOEXEC is what lets this one descriptor survive execv while the close-on-exec
    // ones close.
    if (spec.inherit_fd >= 0) ::fcntl(spec.inherit_fd, F_SETFD, 0);
    if (!spec.cwd.empty() && ::chdir(spec.cwd.c_str()) != 0) {
        int err = errno;
        // The write's result is ignored: the parent only needs a full int or nothing, and exit 127
        // follows either way.
        ssize_t ignored = ::write(report_fd, &err, sizeof err);
        (void)ignored;
        ::_exit(127);
    }
    ::execv(argv[0], argv);
    int err = errno;
    ssize_t ignored = ::write(report_fd, &err, sizeof err);
    (void)ignored;
    ::_exit(127);
}

}  // namespace

int spawn_child(const ChildSpec& spec, int& error) {
    error = 0;
    if (spec.argv.empty()) {
        error = rte::file_not_found;
        return -1;
    }
    std::vector<char*> argv;
    for (const std::string& a : spec.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // The child reports a failed exec on this pipe; a successful exec
    // closes it (close-on-exec) and the parent reads nothing.
    int report[2];
    // O_CLOEXEC on both ends is what makes a successful exec close the child's write end.
    if (::pipe2(report, O_CLOEXEC) != 0) {
        error = error_code_from_errno(errno);
        return -1;
    }
    pid_t pid = ::fork();
    if (pid < 0) {
        error = error_code_from_errno(errno);
        ::close(report[0]);
        ::close(report[1]);
        return -1;
    }
    if (pid == 0) {
        ::close(report[0]);
        become_child(spec, argv.data(), report[1]);
    }
    ::close(report[1]);
    int child_errno = 0;
    ssize_t n;
    do {
        n = ::read(report[0], &child_errno, sizeof child_errno);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    // A full errno value means the program never started; the child is reaped here so it does not
    // linger, and -1 is returned with the mapped error.
    if (n == static_cast<ssize_t>(sizeof child_errno)) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        error = error_code_from_errno(child_errno);
        return -1;
    }
    return pid;
}

std::optional<ChildExit> poll_child(int pid) {
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == pid) return decode(status);
    // A waitpid failure other than EINTR gives a default ChildExit: exited false, code and signal
    // 0.
    if (r < 0) return ChildExit{};  // not our child (any more)
    return std::nullopt;
}

ChildExit wait_child(int pid) {
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    return r == pid ? decode(status) : ChildExit{};
}

void terminate_child(int pid) {
    // pid > 0 keeps kill from getting 0 or -1, which would signal a process group or every
    // process.
    if (pid > 0) ::kill(pid, SIGTERM);
}

void kill_child(int pid) {
    if (pid > 0) ::kill(pid, SIGKILL);
}

bool make_pipe(int& read_end, int& write_end) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    read_end = fds[0];
    write_end = fds[1];
    return true;
}

void ensure_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        // Going in order 0, 1, 2 means open normally returns fd itself, since it takes the lowest
        // free number; dup2 covers the other case.
        if (::fcntl(fd, F_GETFD) != -1) continue;
        int opened = ::open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

}  // namespace plat
