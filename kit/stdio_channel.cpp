/*
 * Adopts the BBS's input and output descriptors, puts the input, and the output when it is another
 * descriptor, into raw mode, and runs the queued channel's workers on them. close undoes these
 * steps in reverse order but leaves the descriptors open. decode drops the NUL or LF of a CR NUL
 * or CR LF Enter.
 */
#include "kit/stdio_channel.hpp"

namespace kit {

StdioChannel::~StdioChannel() { stop_workers(); }

bool StdioChannel::open_handle(int) {
    if (!in_.adopt(in_fd_) || !out_.adopt(out_fd_)) {
        failed = true;
        return false;
    }
    open_ = true;
    separate_output_ = !plat::same_device(in_fd_, out_fd_);
    in_raw_.enter(in_fd_);
    // When both are one descriptor, only in_raw_ holds its settings and sets them back.
    if (out_fd_ != in_fd_) out_raw_.enter(out_fd_);
    return start_workers();
}

bool StdioChannel::open_port_with_line(int, int, char, int, int) { return true; }

bool StdioChannel::open_port(int) { return open_ && start_workers(); }

bool StdioChannel::carrier() {
    if (failed || !open_) return false;
    look_at_device();
    return connected();
}

void StdioChannel::close() {
    if (!open_) return;
    stop_workers();
    out_raw_.restore();
    in_raw_.restore();
    in_.release();
    out_.release();
    open_ = false;
    lose_connection("");
}

int StdioChannel::decode(uint8_t* buf, int n, std::vector<uint8_t>&) {
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        const uint8_t b = buf[i];
        // after_cr_ outlives the call, so a CR that ends one read still drops a LF that starts the
        // next: reads "a\r" and then "\nb" keep "a\r" and then "b".
        const bool enter_tail = after_cr_ && (b == 0 || b == '\n');
        after_cr_ = b == '\r';
        if (!enter_tail) buf[kept++] = b;
    }
    return kept;
}

}  // namespace kit
