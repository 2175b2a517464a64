// The small pieces the file implementations share (files.cpp,
// share_modes.cpp, record_file.cpp, text_files.cpp, directories.cpp).
// Internal to the platform layer.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "platform/halt.hpp"

namespace plat::file_io {

// Writes all n bytes, retrying after signals; false on a failure.
inline bool write_all(int fd, const char* data, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// The classic code of the last failed system call.
inline int last_error() { return error_code_from_errno(errno); }

// A failed open or operation (code other than 0) is a run-time error.
inline void check(int code) {
    if (code != 0) run_error(code);
}

}  // namespace plat::file_io
