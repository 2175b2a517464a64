/*
 * Thin descriptor wrappers. Reads and writes are retried on EINTR, and poll keeps its deadline
 * across interruptions. Errno values are turned into one-line text, and SIGPIPE is kept from being
 * delivered for writes that meet a closed pipe. Device either adopts a descriptor it must not
 * close or owns one, and picks a mode from the descriptor's type and flags. read_some and
 * write_some then send sockets through recv/send with MSG_DONTWAIT and everything else through
 * read_fd/write_fd. adopt and own both release the previous descriptor first.
 */
#include "platform/fd_io.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

namespace plat {

namespace {

// A write that failed with EPIPE in a thread that blocks SIGPIPE leaves the
// signal pending on the thread; take it off so it is never delivered later.
void discard_pending_sigpipe() {
    sigset_t blocked;
    // Only a blocked signal can stay pending, so nothing is done unless this thread blocks
    // SIGPIPE.
    if (::pthread_sigmask(SIG_BLOCK, nullptr, &blocked) != 0 || sigismember(&blocked, SIGPIPE) != 1)
        return;
    sigset_t pending;
    if (::sigpending(&pending) != 0 || sigismember(&pending, SIGPIPE) != 1) return;
    sigset_t just_pipe;
    sigemptyset(&just_pipe);
    sigaddset(&just_pipe, SIGPIPE);
    // A zero timeout makes sigtimedwait take the pending signal without waiting for one.
    timespec zero {0, 0};
    ::sigtimedwait(&just_pipe, nullptr, &zero);
}

short poll_events(unsigned want) {
    short e = 0;
    if ((want & io::in) != 0) e = static_cast<short>(e | POLLIN);
    if ((want & io::out) != 0) e = static_cast<short>(e | POLLOUT);
    if ((want & io::peer_closed) != 0) e = static_cast<short>(e | POLLRDHUP);
    return e;
}

// POLLPRI counts as readable. A hangup is reported on its own bit. POLLERR and POLLNVAL both
// become io::error.
unsigned io_bits(short revents) {
    unsigned got = 0;
    if ((revents & (POLLIN | POLLPRI)) != 0) got |= io::in;
    if ((revents & POLLOUT) != 0) got |= io::out;
    if ((revents & POLLRDHUP) != 0) got |= io::peer_closed;
    if ((revents & POLLHUP) != 0) got |= io::hangup;
    if ((revents & (POLLERR | POLLNVAL)) != 0) got |= io::error;
    return got;
}

// Whether SIGPIPE is ignored by the whole process (the programs set that up
// at start); a write to a pipe without a reader then just fails.
bool sigpipe_ignored() {
    struct sigaction now {};
    return ::sigaction(SIGPIPE, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

// Must be called straight after the system call, before anything else can change errno.
IoResult result_of(ssize_t r) {
    if (r < 0) return IoResult{0, errno};
    return IoResult{static_cast<long>(r), 0};
}

}  // namespace

// The char* form of strerror_r may return its own text instead of buf, so the result is read
// through text. Each run of whitespace becomes one space: "a\n\tb" gives "a b".
std::string os_message(int err) {
    char buf[256];
    const char* text = ::strerror_r(err, buf, sizeof buf);
    std::string out;
    bool blank = false;
    for (const char* p = text; *p != '\0'; ++p) {
        char c = *p;
        if (c == '\r' || c == '\n' || c == '\t' || c == ' ') {
            if (!blank) out += ' ';
            blank = true;
        } else {
            out += c;
            blank = false;
        }
    }
    return out;
}

// With prefix "open: " and err 2 the result is "open: 2 / " followed by the message.
std::string os_error_text(std::string_view prefix, int err) {
    std::string out(prefix);
    out += std::to_string(err);
    out += " / ";
    out += os_message(err);
    return out;
}

bool IoResult::would_block() const { return err == EAGAIN || err == EWOULDBLOCK; }

// Negative fds are skipped with got cleared, and index maps each pollfd back to its item. Returns
// the ready count, or 0 both on timeout and on any error other than EINTR. After EINTR a positive
// timeout is shortened to the time left, while a negative one still waits forever.
int wait_io(std::span<WaitItem> items, int timeout_ms) {
    std::vector<pollfd> p;
    std::vector<size_t> index;
    p.reserve(items.size());
    index.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].got = 0;
        if (items[i].fd < 0) continue;
        p.push_back(pollfd{items[i].fd, poll_events(items[i].want), 0});
        index.push_back(i);
    }
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
    int left = timeout_ms;
    for (;;) {
        int r = ::poll(p.data(), p.size(), left);
        if (r >= 0) {
            for (size_t k = 0; k < p.size(); ++k) items[index[k]].got = io_bits(p[k].revents);
            return r;
        }
        if (errno != EINTR) return 0;
        if (timeout_ms > 0) {
            auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
            left = rest.count() > 0 ? static_cast<int>(rest.count()) : 0;
        }
    }
}

// Two fds are the same when equal, or when their device and inode match. If either fstat fails,
// they are not.
bool same_device(int a, int b) {
    struct stat sa {}, sb {};
    if (a == b) return true;
    if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// A hangup counts as readable so that the caller's read sees the end of input.
bool readable_now(int fd) {
    WaitItem item{fd, io::in, 0};
    return wait_io(std::span<WaitItem>(&item, 1), 0) > 0 && (item.got & (io::in | io::hangup)) != 0;
}

IoResult read_fd(int fd, uint8_t* buf, size_t n) {
    for (;;) {
        ssize_t r = ::read(fd, buf, n);
        if (r < 0 && errno == EINTR) continue;
        return result_of(r);
    }
}

IoResult write_fd(int fd, const uint8_t* buf, size_t n) {
    for (;;) {
        ssize_t r = ::write(fd, buf, n);
        if (r < 0 && errno == EINTR) continue;
        // The write still returns EPIPE; only the pending signal is removed.
        if (r < 0 && errno == EPIPE) discard_pending_sigpipe();
        return result_of(r);
    }
}

void close_fd(int fd) {
    if (fd >= 0) ::close(fd);
}

void block_sigpipe_in_this_thread() {
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &s, nullptr);
}

// Asks for SCHED_BATCH for the calling thread; a failure is ignored.
void yield_wakeups_in_this_thread() {
    sched_param p {};
    ::sched_setscheduler(0, SCHED_BATCH, &p);
}

// ---- Device ----------------------------------------------------------------

bool Device::adopt(int fd) {
    // A descriptor that is negative or fails fstat leaves the Device empty with last_error_ set.
    // An adopted descriptor is never closed by this Device.
    release();
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        last_error_ = fd < 0 ? EBADF : errno;
        return false;
    }
    original_ = fd;
    fd_ = fd;
    close_fd_ = false;
    // The SIGPIPE disposition is read once here, and later changes to it are not seen.
    sigpipe_ignored_ = sigpipe_ignored();
    if (S_ISSOCK(st.st_mode)) {
        mode_ = Mode::socket;
        return true;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) {
        last_error_ = errno;
        fd_ = original_ = -1;
        return false;
    }
    // A descriptor that is already non-blocking, or is neither a terminal nor a FIFO, is used just
    // as it is.
    if ((flags & O_NONBLOCK) != 0 || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
        mode_ = Mode::as_is;
        return true;
    }
    // A second open of the same terminal or pipe has its own file status
    // flags, so it can be non-blocking while the BBS's stays as it is.
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    // The reopen keeps the original access mode. If it fails, the blocking mode is used and reads
    // on the original descriptor can block.
    int mine = ::open(path.c_str(), (flags & O_ACCMODE) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (mine >= 0) {
        fd_ = mine;
        close_fd_ = true;
        mode_ = Mode::private_nb;
    } else {
        mode_ = Mode::blocking;
    }
    return true;
}

// An owned descriptor is closed on release. Its type is not examined, so it is always used as it
// is.
void Device::own(int fd) {
    release();
    fd_ = original_ = fd;
    close_fd_ = true;
    sigpipe_ignored_ = sigpipe_ignored();
    mode_ = Mode::as_is;
}

void Device::release() {
    // Only a descriptor this Device opened or owns is closed; an adopted original is left open.
    if (close_fd_ && fd_ >= 0) ::close(fd_);
    fd_ = original_ = -1;
    close_fd_ = false;
}

IoResult Device::read_some(uint8_t* buf, size_t n) {
    if (fd_ < 0) return IoResult{0, EBADF};
    if (mode_ != Mode::socket) return read_fd(fd_, buf, n);
    for (;;) {
        // MSG_DONTWAIT makes this one call non-blocking without changing the socket's flags, which
        // it shares with other holders.
        ssize_t r = ::recv(fd_, buf, n, MSG_DONTWAIT);
        if (r < 0 && errno == EINTR) continue;
        return result_of(r);
    }
}

IoResult Device::write_some(const uint8_t* buf, size_t n) {
    if (fd_ < 0) return IoResult{0, EBADF};
    if (mode_ != Mode::socket) {
        if (sigpipe_ignored_) return write_fd(fd_, buf, n);
        // Any thread may write: SIGPIPE is held off for this one write.
        sigset_t pipe, before;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &pipe, &before);
        IoResult r = write_fd(fd_, buf, n);
        // The old mask is restored only if SIGPIPE was not blocked before. Any SIGPIPE raised by
        // EPIPE has already been discarded by write_fd, so unblocking cannot deliver it.
        if (sigismember(&before, SIGPIPE) != 1) ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return r;
    }
    for (;;) {
        // MSG_NOSIGNAL turns a closed peer into EPIPE with no signal, whatever the thread's mask.
        ssize_t r = ::send(fd_, buf, n, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (r < 0 && errno == EINTR) continue;
        return result_of(r);
    }
}

}  // namespace plat
