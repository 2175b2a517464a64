// RecordFile: a file of fixed-size records.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/clock.hpp"
#include "platform/file_io.hpp"
#include "platform/files.hpp"

namespace plat {

using file_io::check;
using file_io::last_error;
using file_io::write_all;

// ---- RecordFile ----------------------------------------------------------

int RecordFile::try_open(std::string_view path, Access access, Share share, int flags) {
    // Each open starts at record 0; position_ counts records, not bytes.
    position_ = 0;
    return file_.try_open(path, access, share, flags);
}

void RecordFile::open(std::string_view path, Access access, Share share) {
    check(try_open(path, access, share));
}

// Truncates an existing file and opens it for reading and writing, sharing with everyone.
int RecordFile::try_create(std::string_view path) {
    position_ = 0;
    return file_.try_open(path, Access::read_write, Share::deny_none, O_CREAT | O_TRUNC);
}

void RecordFile::create(std::string_view path) { check(try_create(path)); }

void RecordFile::require_open() const {
    if (!file_.is_open()) run_error(rte::file_not_open);
}

void RecordFile::seek(int64_t record) {
    require_open();
    // Seeking past the end is allowed: a read there returns false and a write extends the file.
    if (record < 0) run_error(rte::range_check);
    position_ = record;
}

bool RecordFile::try_read(std::span<uint8_t> record) {
    require_open();
    // Only min(span size, record_size_) bytes move, so a short buffer gets the record's start and
    // a long one keeps its tail untouched.
    size_t want = std::min(record.size(), record_size_);
    size_t got = 0;
    // The byte offset is record number times record size: record 3 of 40-byte records starts at
    // byte 120.
    off_t at = static_cast<off_t>(position_ * static_cast<int64_t>(record_size_));
    while (got < want) {
        ssize_t r = ::pread(file_.fd(), record.data() + got, want - got, at + static_cast<off_t>(got));
        if (r < 0) {
            if (errno == EINTR) continue;
            run_error(rte::read_past_end);
        }
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    // Nothing read means end of file, so it returns false with the position unchanged; a partial
    // record is a run-time error.
    if (got == 0) return false;
    if (got < want) run_error(rte::read_past_end);
    ++position_;
    return true;
}

void RecordFile::read(std::span<uint8_t> record) {
    if (!try_read(record)) run_error(rte::read_past_end);
}

void RecordFile::write(std::span<const uint8_t> record) {
    require_open();
    size_t want = std::min(record.size(), record_size_);
    off_t at = static_cast<off_t>(position_ * static_cast<int64_t>(record_size_));
    size_t done = 0;
    while (done < want) {
        ssize_t w = ::pwrite(file_.fd(), record.data() + done, want - done, at + static_cast<off_t>(done));
        if (w < 0) {
            if (errno == EINTR) continue;
            run_error(rte::write_error);
        }
        done += static_cast<size_t>(w);
    }
    ++position_;
}

// A trailing partial record is not counted (130 bytes of 40-byte records gives 3), and an fstat
// failure gives 0.
int64_t RecordFile::record_count() const {
    require_open();
    struct stat st {};
    if (::fstat(file_.fd(), &st) != 0) return 0;
    return static_cast<int64_t>(st.st_size) / static_cast<int64_t>(record_size_);
}

int try_open_retried(RecordFile& file, std::string_view path, Access access, Share share, const OpenRetry& retry,
                     int flags) {
    const uint64_t start = clock().tick_ms();
    int code = 0;
    // A positive within_ms bounds the retries by elapsed time instead of a count; otherwise
    // attempts 3 gives three opens with a sleep between each, and attempts 0 or 1 gives one open.
    for (int attempt = 1;; ++attempt) {
        code = file.try_open(path, access, share, flags);
        if (code == 0) return 0;
        // With only_denied set, any failure other than a sharing refusal returns at once.
        if (retry.only_denied && !file.refused_by_share()) return code;
        if (retry.within_ms > 0) {
            if (clock().tick_ms() - start >= static_cast<uint64_t>(retry.within_ms)) return code;
        } else if (attempt >= retry.attempts) {
            return code;
        }
        if (retry.delay_ms > 0) sleep_ms(retry.delay_ms);
    }
}

}  // namespace plat
