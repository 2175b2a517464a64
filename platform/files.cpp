// Whole files and file-system operations: reading a file whole, rewriting
// it through a temporary file, creating, testing, deleting and renaming.
#include "platform/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_io.hpp"
#include "platform/paths.hpp"

namespace plat {

using file_io::check;
using file_io::last_error;
using file_io::write_all;

// pread reads at offset plus what is already gathered, so the descriptor's own position never
// moves. A signal retries; any other failure drops all data. Example: offset 10 in a 25-byte file
// reads 15 bytes, then pread at 25 returns 0 and those 15 come back.
std::optional<std::string> read_from(const FileHandle& file, size_t offset) {
    if (!file.is_open()) return std::nullopt;
    std::string data;
    char buf[65536];
    for (;;) {
        ssize_t r = ::pread(file.fd(), buf, sizeof buf, static_cast<off_t>(offset + data.size()));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return std::nullopt;
        if (r == 0) return data;
        data.append(buf, static_cast<size_t>(r));
    }
}

void overwrite(FileHandle& file, std::string_view bytes) {
    if (!file.is_open()) run_error(rte::file_not_open);
    // Truncation does not move the file offset, so the seek that follows is needed, or the write
    // would land at the old offset after a run of zero bytes.
    if (::ftruncate(file.fd(), 0) != 0) run_error(last_error());
    if (::lseek(file.fd(), 0, SEEK_SET) < 0) run_error(last_error());
    if (!write_all(file.fd(), bytes.data(), bytes.size())) run_error(rte::write_error);
}

// ---- whole files -----------------------------------------------------------

void rewrite_file(std::string_view path, std::string_view bytes) {
    std::string real = resolve_path(path);
    // The scratch name sits beside the target, so the rename stays on one file system. The process
    // id keeps two processes rewriting the same file from sharing it.
    std::string tmp = real + ".new" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0664);
    if (fd < 0) run_error(last_error());
    struct stat st {};
    // Copies the existing file's permission bits, so the rename keeps its mode; a new file keeps
    // 0664 as the umask leaves it.
    if (::stat(real.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
    // Syncs before the rename, so the name never points at data not yet on disk.
    bool ok = write_all(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(tmp.c_str(), real.c_str()) != 0) {
        // A failed write or sync reports write_error; otherwise the rename failed and its errno is
        // mapped. The scratch file is removed in both cases.
        int code = ok ? last_error() : rte::write_error;
        ::unlink(tmp.c_str());
        run_error(code);
    }
}

std::optional<std::string> read_file(std::string_view path) {
    FileHandle f;
    if (f.try_open(path, Access::read, Share::deny_none) != 0) return std::nullopt;
    // A file of a known length must come back whole: a read that fails, or
    // an end before that length (the file cut short meanwhile), gives no
    // data at all, so no caller can take half a file for the whole.
    struct stat st {};
    if (::fstat(f.fd(), &st) != 0) return std::nullopt;
    // Only a regular file has a length to hold it to; a device or pipe gets 0 and any amount it
    // gives is accepted. Example: a 100-byte file cut to 60 while being read gives 60 < 100, so
    // nothing is returned; a file that grew comes back with the extra bytes.
    const size_t expected = S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) : 0;
    std::string data;
    char buf[65536];
    for (;;) {
        ssize_t r = ::read(f.fd(), buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return std::nullopt;
        if (r == 0) break;
        data.append(buf, static_cast<size_t>(r));
    }
    if (data.size() < expected) return std::nullopt;
    return data;
}

int try_create_new(std::string_view path) {
    std::string real = resolve_path(path);
    int fd = ::open(real.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0664);
    // O_EXCL makes test and creation one step; an existing file maps to 80 here, any other failure
    // through errno.
    if (fd < 0) return errno == EEXIST ? rte::file_exists : last_error();
    ::close(fd);
    return 0;
}

bool file_exists(std::string_view path) {
    std::string real = resolve_path(path);
    struct stat st {};
    // An empty resolved path counts as missing without asking the file system.
    return !real.empty() && ::stat(real.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool directory_exists(std::string_view path) {
    std::string real = resolve_path(path);
    struct stat st {};
    return !real.empty() && ::stat(real.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int try_delete_file(std::string_view path) {
    std::string real = resolve_path(path);
    if (::unlink(real.c_str()) != 0) return last_error();
    return 0;
}

void delete_file(std::string_view path) { check(try_delete_file(path)); }

void delete_file_if_possible(std::string_view path) { static_cast<void>(try_delete_file(path)); }

namespace {

int copy_then_delete(const std::string& from, const std::string& to) {
    auto data = read_file(from);
    if (!data) return rte::file_not_found;
    // O_EXCL refuses an existing target rather than replacing it.
    int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0664);
    if (fd < 0) return last_error();
    bool ok = write_all(fd, data->data(), data->size());
    ::close(fd);
    // A failed copy removes the partial target and leaves the source; the source is deleted only
    // after a complete copy.
    if (!ok) {
        ::unlink(to.c_str());
        return rte::write_error;
    }
    ::unlink(from.c_str());
    return 0;
}

}  // namespace

int try_rename_file(std::string_view from, std::string_view to) {
    std::string src = resolve_path(from);
    std::string dst = resolve_path(to);
    if (::rename(src.c_str(), dst.c_str()) == 0) return 0;
    // EXDEV means the two paths lie on different file systems, where rename cannot move a file.
    if (errno == EXDEV) return copy_then_delete(src, dst);
    return last_error();
}

void rename_file(std::string_view from, std::string_view to) { check(try_rename_file(from, to)); }

}  // namespace plat
