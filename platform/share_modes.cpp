// FileHandle: an open with the sharing modes of the original opens,
// emulated with open-file-description locks on marker bytes far beyond any
// real file end.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_io.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"

namespace plat {

using file_io::last_error;

namespace {

// Marker bytes for the sharing emulation, far beyond any file end.
constexpr off_t kShareBase = static_cast<off_t>(0x7FFF0000) * 0x10000;
constexpr off_t kMeta = kShareBase;        // held while an open decides
constexpr off_t kHasRead = kShareBase + 1;  // shared by every open that reads
constexpr off_t kHasWrite = kShareBase + 2; // shared by every open that writes
constexpr off_t kDenyRead = kShareBase + 3; // shared by every open denying reads
constexpr off_t kDenyWrite = kShareBase + 4;// shared by every open denying writes

bool lock_byte(int fd, off_t at, short type, bool wait) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return true;
        if (errno != EINTR) return false;
    }
}

// True when some other open holds a lock on the byte.
bool byte_held(int fd, off_t at) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

// Takes the sharing locks of an open; false when another open conflicts.
bool take_share(int fd, Access access, Share share) {
    bool reads = access != Access::write;
    bool writes = access != Access::read;
    bool deny_read = share == Share::deny_read || share == Share::exclusive;
    bool deny_write = share == Share::deny_write || share == Share::exclusive;

    // The decision is serialised by the meta byte; a descriptor that cannot
    // take it (a file we may only read) still checks and records its opens.
    bool meta = lock_byte(fd, kMeta, F_WRLCK, true);
    bool conflict = (reads && byte_held(fd, kDenyRead)) || (writes && byte_held(fd, kDenyWrite)) ||
                    (deny_read && byte_held(fd, kHasRead)) || (deny_write && byte_held(fd, kHasWrite));
    if (!conflict) {
        if (reads) lock_byte(fd, kHasRead, F_RDLCK, false);
        if (writes) lock_byte(fd, kHasWrite, F_RDLCK, false);
        if (deny_read) lock_byte(fd, kDenyRead, F_RDLCK, false);
        if (deny_write) lock_byte(fd, kDenyWrite, F_RDLCK, false);
    }
    if (meta) {
        struct flock fl {};
        fl.l_type = F_UNLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = kMeta;
        fl.l_len = 1;
        ::fcntl(fd, F_OFD_SETLK, &fl);
    }
    return !conflict;
}

}  // namespace

// ---- FileHandle ----------------------------------------------------------

FileHandle::~FileHandle() { close(); }

FileHandle::FileHandle(FileHandle&& other) noexcept
    : fd_(other.fd_), lock_fd_(other.lock_fd_), refused_by_share_(other.refused_by_share_) {
    other.fd_ = -1;
    other.lock_fd_ = -1;
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        lock_fd_ = other.lock_fd_;
        refused_by_share_ = other.refused_by_share_;
        other.fd_ = -1;
        other.lock_fd_ = -1;
    }
    return *this;
}

int FileHandle::try_open(std::string_view path, Access access, Share share, int flags) {
    close();
    refused_by_share_ = false;
    int mode = access == Access::read ? O_RDONLY : access == Access::write ? O_WRONLY : O_RDWR;
    std::string real = resolve_path(path);
    if (real.empty()) return rte::file_not_found;
    bool truncate = (flags & O_TRUNC) != 0;
    int fd = ::open(real.c_str(), mode | (flags & ~O_TRUNC) | O_CLOEXEC, 0664);
    if (fd < 0) return last_error();
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return rte::access_denied;
    }
    // Sharing locks live on a second descriptor that can hold both kinds of
    // lock whatever access the caller asked for.
    int lock_fd = ::open(real.c_str(), O_RDWR | O_CLOEXEC);
    if (lock_fd < 0) lock_fd = ::open(real.c_str(), O_RDONLY | O_CLOEXEC);
    if (lock_fd >= 0 && !take_share(lock_fd, access, share)) {
        ::close(lock_fd);
        ::close(fd);
        refused_by_share_ = true;
        return rte::access_denied;
    }
    if (truncate && ::ftruncate(fd, 0) != 0) {
        int code = last_error();
        if (lock_fd >= 0) ::close(lock_fd);
        ::close(fd);
        return code;
    }
    fd_ = fd;
    lock_fd_ = lock_fd;
    return 0;
}

void FileHandle::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (lock_fd_ >= 0) {
        ::close(lock_fd_);
        lock_fd_ = -1;
    }
}

}  // namespace plat
