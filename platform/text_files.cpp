// Text files: TextReader and TextWriter, appends that land whole, and the
// line helpers of whole files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_io.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"

namespace plat {

using file_io::check;
using file_io::last_error;
using file_io::write_all;

// ---- TextReader ----------------------------------------------------------

int TextReader::try_open(std::string_view path) {
    close();
    FileHandle f;
    if (int code = f.try_open(path, Access::read, Share::deny_none)) return code;
    char buf[65536];
    for (;;) {
        ssize_t r = ::read(f.fd(), buf, sizeof buf);
        if (r < 0) {
            if (errno == EINTR) continue;
            data_.clear();
            return rte::read_past_end;
        }
        if (r == 0) break;
        data_.append(buf, static_cast<size_t>(r));
    }
    open_ = true;
    return 0;
}

void TextReader::open(std::string_view path) { check(try_open(path)); }

std::string TextReader::read_line(size_t max) {
    if (!open_) run_error(rte::file_not_open);
    std::string line;
    while (pos_ < data_.size()) {
        char c = data_[pos_++];
        if (c == '\n') break;
        if (c == '\r') {
            if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
            break;
        }
        if (line.size() < max) line += c;
    }
    return line;
}

void TextReader::close() {
    data_.clear();
    pos_ = 0;
    open_ = false;
}

// ---- TextWriter ----------------------------------------------------------

TextWriter::~TextWriter() {
    if (file_.is_open() && !pending_.empty()) write_all(file_.fd(), pending_.data(), pending_.size());
}

int TextWriter::try_create(std::string_view path) {
    pending_.clear();
    return file_.try_open(path, Access::write, Share::deny_none, O_CREAT | O_TRUNC);
}

void TextWriter::create(std::string_view path) { check(try_create(path)); }

int TextWriter::try_append(std::string_view path) {
    pending_.clear();
    return file_.try_open(path, Access::write, Share::deny_none, O_APPEND);
}

void TextWriter::append(std::string_view path) { check(try_append(path)); }

void TextWriter::write(std::string_view text) {
    if (!file_.is_open()) run_error(rte::file_not_open);
    pending_.append(text);
}

void TextWriter::write_line(std::string_view text) {
    write(text);
    pending_.append("\r\n");
}

void TextWriter::flush() {
    if (!file_.is_open()) run_error(rte::file_not_open);
    if (!write_all(file_.fd(), pending_.data(), pending_.size())) {
        pending_.clear();
        run_error(rte::write_error);
    }
    pending_.clear();
}

void TextWriter::close() {
    if (!file_.is_open()) return;
    flush();
    file_.close();
}

namespace {

// Makes path hold exactly bytes if it does not exist yet: the bytes go to a
// scratch file beside it, which a link then puts in place (a link never
// replaces a file). Returns 0 when this call made the file, rte::file_exists
// when another writer made it first, another code on failure. On a file
// system without links the file is created exclusively and then written.
int create_whole(std::string_view path, std::string_view bytes) {
    std::string real = resolve_path(path);
    if (real.empty()) return rte::path_not_found;
    std::string scratch = dir_part(real) + "~" + base_name(real) + "." + std::to_string(::getpid()) + ".new";
    int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0664);
    if (fd < 0) return last_error();
    bool written = write_all(fd, bytes.data(), bytes.size());
    ::close(fd);
    if (!written) {
        ::unlink(scratch.c_str());
        return rte::write_error;
    }
    int linked = ::link(scratch.c_str(), real.c_str());
    int err = errno;
    ::unlink(scratch.c_str());
    if (linked == 0) return 0;
    if (err == EEXIST) return rte::file_exists;
    if (err != EPERM && err != EOPNOTSUPP && err != EXDEV) return error_code_from_errno(err);
    fd = ::open(real.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0664);
    if (fd < 0) return errno == EEXIST ? rte::file_exists : last_error();
    written = write_all(fd, bytes.data(), bytes.size());
    ::close(fd);
    return written ? 0 : rte::write_error;
}

}  // namespace

void append_text(std::string_view path, std::string_view text, std::string_view first_if_new) {
    // Another writer (or the host clearing a delivered mail file) may delete
    // the file between a failed open and its creation: then it is tried again.
    constexpr int kAttempts = 10;
    int code = rte::file_not_found;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        FileHandle file;
        // Without a first line a new file needs nothing but the append.
        code = file.try_open(path, Access::write, Share::deny_none, first_if_new.empty() ? O_CREAT | O_APPEND : O_APPEND);
        if (code == 0) {
            if (!write_all(file.fd(), text.data(), text.size())) run_error(rte::write_error);
            return;
        }
        if (code != rte::file_not_found) break;
        // A new file is made whole, first line and text at once, so no other
        // writer's text can come before its first line.
        code = create_whole(path, std::string(first_if_new) + std::string(text));
        if (code == 0) return;
        if (code != rte::file_exists) break;
    }
    run_error(code);
}

std::vector<std::string> read_lines(std::string_view path, size_t max) {
    TextReader r;
    r.open(path);
    std::vector<std::string> lines;
    while (!r.eof()) lines.push_back(r.read_line(max));
    return lines;
}

void rewrite_lines(std::string_view path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    rewrite_file(path, text);
}

}  // namespace plat
