/*
 * A comm channel whose sends go through a transmit ring that one writer thread drains, while
 * receives are pulled from the device on the program's thread into a receive ring. rx_ is guarded
 * by rx_mutex_; tx_, held_, held_raw_, in_flight_ and writer_sending_ are guarded by tx_mutex_.
 * tx_data_cv_ wakes the writer, and tx_space_cv_ wakes senders and flush. When everything is idle,
 * a short send may skip the writer and go straight to the device. lose_connection records a loss
 * once and wakes every waiter; start_workers resets the queues and starts the writer, and
 * stop_workers signals it and waits a bounded time.
 */
#include "kit/queued_channel.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <system_error>

#include "kit/telnet_parser.hpp"
#include "platform/terminal.hpp"

namespace kit {

namespace {

// How often a thread blocked on a full send queue or in read_buffer asks
// carrier() again, for a loss nothing else shows (a serial line whose DCD
// drops). Only while blocked: an idle channel never wakes for it.
constexpr std::chrono::milliseconds kCarrierRecheck{1000};

// How often flush() calls its idle routine while output is still going.
constexpr std::chrono::milliseconds kFlushIdle{100};

// How many reads purge_input() drops at most, so a caller who never stops
// typing cannot hold the program in it.
constexpr int kPurgeReads = 32;

// Poll results that mean the peer or the device is gone.
constexpr unsigned kGone = plat::io::peer_closed | plat::io::hangup | plat::io::error;

}  // namespace

QueuedChannel::~QueuedChannel() { stop_workers(); }

// ---- connection state --------------------------------------------------------

void QueuedChannel::lose_connection(const std::string& text) {
    // exchange lets only the first loss record its text; later calls still clear the connection
    // and wake the waiters.
    if (!loss_recorded_.exchange(true) && !text.empty()) error_text = text;
    connected_.store(false);
    // Signalled so that a wait on arrival_fd, which returns this event once lost, wakes up.
    arrival_.signal();
    // Taking the lock once (empty) orders the store above before any
    // waiter's next look at its condition, so no wake-up is lost.
    { std::lock_guard<std::mutex> g(tx_mutex_); }
    tx_space_cv_.notify_all();
    tx_data_cv_.notify_all();
}

void QueuedChannel::input_ended(const plat::IoResult&) { lose_connection(""); }

bool QueuedChannel::lost() const { return !connected_.load() || !running_.load() || plat::hangup_requested(); }

int QueuedChannel::arrival_fd() const {
    // Once lost, the wait target is the arrival event that lose_connection signals. Otherwise it
    // is the watch set covering input and departure, or the input alone.
    if (lost()) return arrival_.fd();
    return watching_ ? watch_.fd() : input_fd();
}

void QueuedChannel::clear_arrival() {
    // Re-arms the direct path for the next send_buffer.
    direct_armed_ = true;
    if (lost()) {
        arrival_.drain();
        return;
    }
    if (watching_) check_departure();
}

void QueuedChannel::check_departure() {
    plat::WaitItem item = departure();
    if (item.fd < 0 || lost()) return;
    // A zero-timeout poll of the departure item; any event on it counts as the caller leaving.
    if (plat::wait_io(std::span<plat::WaitItem>(&item, 1), 0) > 0 && item.got != 0) lose_connection("");
}

void QueuedChannel::look_at_device() {
    if (lost()) return;
    check_departure();
    int room;
    {
        std::lock_guard<std::mutex> g(rx_mutex_);
        room = rx_.free();
    }
    // With room, read now. With the ring full, reading is put off and only a close is checked.
    if (room > 0) {
        pull();
        return;
    }
    // Full: the bytes wait in the device, but a close is still seen.
    plat::WaitItem item{input_fd(), plat::io::peer_closed, 0};
    if (plat::wait_io(std::span<plat::WaitItem>(&item, 1), 0) > 0 && (item.got & kGone) != 0)
        input_ended(plat::IoResult{});
}

// ---- the writer thread --------------------------------------------------------

void QueuedChannel::set_worker_procs(WorkerProc, WorkerProc writer) { writer_proc_ = writer; }

void QueuedChannel::run_thread() {
    struct Ended {
        QueuedChannel& ch;
        // The last thing the writer does: nothing of the channel is touched
        // after the lock is let go.
        ~Ended() {
            // Set under end_mutex_, so finish() sees it through end_cv_ without missing the
            // notify.
            std::lock_guard<std::mutex> g(ch.end_mutex_);
            ch.writer_ended_ = true;
            ch.end_cv_.notify_all();
        }
    } ended{*this};
    // See yield_wakeups_in_this_thread for why it gives way.
    plat::yield_wakeups_in_this_thread();
    // A writer procedure set with set_worker_procs replaces run_writer.
    if (writer_proc_ != nullptr)
        writer_proc_(*this);
    else
        run_writer();
}

bool QueuedChannel::start_workers() {
    if (workers_started_) return true;
    // Both events need descriptors, since stop and loss wake-ups go through them.
    if (stop_event_.fd() < 0 || arrival_.fd() < 0) {
        failed = true;
        return false;
    }
    // Every queue and flag is reset, so a restarted channel carries no bytes or sending state from
    // before.
    stop_.store(false);
    stop_event_.drain();
    {
        std::lock_guard<std::mutex> g(rx_mutex_);
        rx_.clear();
    }
    {
        std::lock_guard<std::mutex> g(tx_mutex_);
        tx_.clear();
        held_.clear();
        held_raw_ = 0;
        in_flight_ = 0;
        writer_sending_ = false;
    }
    {
        std::lock_guard<std::mutex> g(end_mutex_);
        writer_ended_ = writer_left_ = false;
    }
    watch_.clear();
    const plat::WaitItem gone = departure();
    // Watching needs a departure descriptor and both adds to succeed; otherwise arrival_fd falls
    // back to the input descriptor.
    watching_ = gone.fd >= 0 && watch_.add(input_fd(), plat::io::in | plat::io::peer_closed) &&
                watch_.add(gone.fd, gone.want);
    running_.store(true);
    try {
        writer_ = std::thread([this] { run_thread(); });
    } catch (const std::system_error&) {
        running_.store(false);
        failed = true;
        return false;
    }
    workers_started_ = true;
    return true;
}

void QueuedChannel::stop_workers() {
    if (!workers_started_) return;
    stop_.store(true);
    running_.store(false);
    stop_event_.signal();
    { std::lock_guard<std::mutex> g(tx_mutex_); }
    tx_data_cv_.notify_all();
    tx_space_cv_.notify_all();
    finish(writer_, writer_ended_, writer_left_);
    workers_started_ = false;
}

void QueuedChannel::finish(std::thread& thread, const bool& ended, bool& left) {
    if (!thread.joinable()) return;
    bool done;
    {
        std::unique_lock<std::mutex> lk(end_mutex_);
        // Waits at most kStopWaitMs for the writer to report it ended. A writer still running
        // after that is detached and marked left, which workers_stuck reports.
        done = end_cv_.wait_for(lk, std::chrono::milliseconds(kStopWaitMs), [&] { return ended; });
        if (!done) left = true;
    }
    if (done)
        thread.join();
    else
        thread.detach();
}

bool QueuedChannel::workers_stuck() const {
    std::lock_guard<std::mutex> g(end_mutex_);
    // True only for a detached writer that has not yet reached its end.
    return writer_left_ && !writer_ended_;
}

void QueuedChannel::run_writer() {
    plat::block_sigpipe_in_this_thread();
    // plain holds at most kMaxHeld raw bytes per round. out is twice that, since escaping can
    // double every byte, plus room for held_.
    std::vector<uint8_t> plain(kMaxHeld);
    std::vector<uint8_t> out(2 * static_cast<size_t>(kMaxHeld));
    for (;;) {
        int n = 0;
        size_t m = 0;
        {
            std::unique_lock<std::mutex> lk(tx_mutex_);
            // Coming back to wait marks the previous batch done: in_flight_ drops to 0, and
            // senders and flush are woken.
            writer_sending_ = false;
            in_flight_ = 0;
            tx_space_cv_.notify_all();
            tx_data_cv_.wait(lk, [this] { return stop_.load() || tx_.used() > 0 || !held_.empty(); });
            if (stop_.load()) return;
            // held_ (control replies and a half-sent escape) is copied in front of the ring's
            // bytes, so it goes out first.
            m = held_.size();
            if (out.size() < m + 2 * static_cast<size_t>(kMaxHeld)) out.resize(m + 2 * static_cast<size_t>(kMaxHeld));
            std::copy(held_.begin(), held_.end(), out.begin());
            held_.clear();
            n = tx_.take(plain.data(), kMaxHeld);
            // in_flight_ counts raw bytes taken but not yet written, so buffer_status still
            // reports them as used.
            in_flight_ = n + held_raw_;
            held_raw_ = 0;
            writer_sending_ = true;
        }
        tx_space_cv_.notify_all();
        // Encoding and writing happen outside the lock, so senders can queue meanwhile.
        m += static_cast<size_t>(encode(plain.data(), n, out.data() + m));
        if (connected()) write_out(out.data(), m);  // with the caller gone it is dropped
    }
}

void QueuedChannel::write_out(const uint8_t* bytes, size_t n) {
    size_t done = 0;
    while (done < n && connected()) {
        plat::IoResult r = device_write(bytes + done, static_cast<int>(std::min<size_t>(n - done, INT32_MAX)));
        if (r.count > 0) {
            done += static_cast<size_t>(r.count);
            continue;
        }
        // A write that moved nothing and did not fail means the device is full; a failure or a
        // closed output descriptor ends the connection.
        if (r.failed() || output_fd() < 0) {
            lose_connection("");
            return;
        }
        // Full: wait until the device takes more, or the writer must end.
        plat::WaitItem items[] = {{stop_event_.fd(), plat::io::in, 0}, {output_fd(), plat::io::out, 0}};
        // No timeout; the stop event is what lets stop_workers break in.
        plat::wait_io(items, -1);
        if (stop_.load()) return;
    }
}

// ---- sending on the program's thread --------------------------------------------

int QueuedChannel::encode(const uint8_t* in, int n, uint8_t* out) const {
    // With IAC doubling, each 255 is written twice, so out needs room for 2n bytes.
    if (doubles_iac_) return telnet::Parser::escape(in, n, out);
    if (n > 0) std::memcpy(out, in, static_cast<size_t>(n));
    return n;
}

bool QueuedChannel::can_write_now_locked() const {
    // The direct path is open only when nothing is queued, held or being written, so new bytes
    // never overtake earlier ones.
    return output_fd() >= 0 && !writer_sending_ && held_.empty() && tx_.used() == 0 && !lost();
}

QueuedChannel::Direct QueuedChannel::write_now_locked(const uint8_t* device_bytes, int n) {
    Direct d;
    while (d.handled < n) {
        plat::IoResult r = device_write(device_bytes + d.handled, n - d.handled);
        if (r.count > 0) {
            d.handled += static_cast<int>(r.count);
            continue;
        }
        // A zero-count write that did not fail (device full) leaves handled short with failed
        // false.
        d.failed = r.failed();
        break;
    }
    return d;
}

QueuedChannel::Direct QueuedChannel::send_direct_locked(const uint8_t* bytes, int n) {
    const int m = encode(bytes, n, direct_buf_.data());
    Direct d = write_now_locked(direct_buf_.data(), m);
    // handled counts device bytes here; below it is mapped back to input bytes.
    if (d.failed || d.handled == m) {
        d.handled = n;  // sent, or dropped with the caller gone
        return d;
    }
    // Part went: count the whole bytes that did; an escaped 255 cut in half
    // keeps its second half to go first.
    int raw = 0;
    int sent = 0;
    // Walks the input, counting each 255 as two device bytes when doubling, until the next byte
    // would exceed what was written. Example: A 255 B encodes as A 255 255 B. If 2 device bytes
    // went, the loop stops with raw 1 and sent 1. Since 1 < 2, the second 255 goes to held_ and
    // raw becomes 2, so only B is queued next.
    while (raw < n) {
        const int width = doubles_iac_ && bytes[raw] == telnet::iac ? 2 : 1;
        if (sent + width > d.handled) break;
        sent += width;
        ++raw;
    }
    if (sent < d.handled) {
        held_.push_back(telnet::iac);
        // held_raw_ keeps that input byte counted as pending output in buffer_status.
        held_raw_ += 1;
        ++raw;
    }
    d.handled = raw;
    return d;
}

void QueuedChannel::send_control(const uint8_t* bytes, int n) {
    if (n <= 0) return;
    std::unique_lock<std::mutex> lk(tx_mutex_);
    Direct d;
    // Control bytes are written unescaped, straight out when the channel is idle; what remains
    // joins held_, which the writer sends ahead of the ring.
    if (can_write_now_locked()) d = write_now_locked(bytes, n);
    if (d.failed) {
        lk.unlock();
        lose_connection("");
        return;
    }
    if (d.handled == n) return;
    held_.insert(held_.end(), bytes + d.handled, bytes + n);
    lk.unlock();
    tx_data_cv_.notify_one();
}

bool QueuedChannel::send_buffer(const uint8_t* bytes, int n, int& queued) {
    queued = 0;
    if (n <= 0) return n == 0;
    std::unique_lock<std::mutex> lk(tx_mutex_);
    bool wake = false;
    // The direct write is one-shot: direct_armed_ is cleared here and set again only by
    // clear_arrival or a read that got bytes, so a run of sends goes through the writer.
    if (direct_armed_ && n <= kDirectMax && can_write_now_locked()) {
        direct_armed_ = false;
        const Direct d = send_direct_locked(bytes, n);
        queued = d.handled;
        if (d.failed) {
            lk.unlock();
            lose_connection("");
            return true;
        }
        // A half-sent escape left in held_ needs the writer woken.
        wake = !held_.empty();
    }
    bool gone = false;
    while (queued < n) {
        // Waits until min(remaining, kMaxHeld) bytes fit, so large sends go in chunks.
        const int want = std::min(n - queued, kMaxHeld);
        while (!gone && tx_.free() < want) {
            if (lost()) {
                gone = true;
                break;
            }
            if (wake) {
                tx_data_cv_.notify_one();  // it has to make the room
                wake = false;
            }
            // After each kCarrierRecheck without room, carrier() is asked outside the lock. When
            // the carrier is down the wait ends, and whatever fits is still put.
            if (!tx_space_cv_.wait_for(lk, kCarrierRecheck, [&] { return tx_.free() >= want || lost(); })) {
                lk.unlock();
                gone = !carrier();
                lk.lock();
            }
        }
        const int put = tx_.put(bytes + queued, n - queued);
        queued += put;
        wake = wake || put > 0;
        if (gone || put == 0) break;
    }
    lk.unlock();
    // Woken after the lock is free, the writer does not wait for it.
    if (wake) tx_data_cv_.notify_one();
    // False when the connection went before every byte was queued; queued tells how many were.
    return queued == n;
}

bool QueuedChannel::send_block(const uint8_t* bytes, int n, int& queued) {
    return send_buffer(bytes, n, queued);
}

bool QueuedChannel::send_string(std::string_view s) {
    int queued = 0;
    return send_buffer(reinterpret_cast<const uint8_t*>(s.data()), static_cast<int>(s.size()), queued);
}

bool QueuedChannel::send_char(uint8_t c) {
    int queued = 0;
    send_buffer(&c, 1, queued);
    return queued == 1;
}

bool QueuedChannel::can_send(int n) {
    std::lock_guard<std::mutex> g(tx_mutex_);
    return tx_.free() >= n;
}

void QueuedChannel::purge_output() {
    {
        std::lock_guard<std::mutex> g(tx_mutex_);
        tx_.clear();
    }
    tx_space_cv_.notify_all();
}

void QueuedChannel::flush(const std::function<void()>& idle) {
    for (;;) {
        {
            std::unique_lock<std::mutex> lk(tx_mutex_);
            // Done when every queue is empty and the writer is idle, or when the connection is
            // lost.
            auto done = [this] { return (tx_.used() == 0 && held_.empty() && !writer_sending_) || lost(); };
            if (tx_space_cv_.wait_for(lk, kFlushIdle, done)) return;
        }
        // After each kFlushIdle without completion, a lost carrier ends the flush; otherwise idle
        // runs.
        if (!carrier()) return;
        if (idle) idle();
    }
}

// ---- receiving on the program's thread ------------------------------------------

bool QueuedChannel::pull() {
    if (lost()) return false;
    int room;
    {
        std::lock_guard<std::mutex> g(rx_mutex_);
        room = rx_.free();
    }
    if (room == 0) return false;
    // When read_after_poll() holds, the read is made only if the input descriptor is readable now.
    if (read_after_poll() && !plat::readable_now(input_fd())) return false;
    // Reads no more than the ring's free space, capped at kReadChunk.
    const plat::IoResult r = device_read(in_buf_.data(), std::min(room, kReadChunk));
    if (r.would_block()) return false;
    // A zero-byte read counts as the input ending.
    if (r.failed() || r.count <= 0) {
        input_ended(r);
        return false;
    }
    answers_.clear();
    // decode works on in_buf_ in place: it returns the number of data bytes left and collects
    // replies in answers_, which are sent at once.
    const int n = decode(in_buf_.data(), static_cast<int>(r.count), answers_);
    if (!answers_.empty()) send_control(answers_.data(), static_cast<int>(answers_.size()));
    if (n > 0) {
        std::lock_guard<std::mutex> g(rx_mutex_);
        rx_.put(in_buf_.data(), n);
    }
    return true;
}

int QueuedChannel::take_received(uint8_t* dst, int n) {
    std::lock_guard<std::mutex> g(rx_mutex_);
    return rx_.take(dst, n);
}

// The device is read only when the ring is empty.
bool QueuedChannel::char_ready() {
    {
        std::lock_guard<std::mutex> g(rx_mutex_);
        if (rx_.used() > 0) return true;
    }
    pull();
    std::lock_guard<std::mutex> g(rx_mutex_);
    return rx_.used() > 0;
}

uint8_t QueuedChannel::read_char() {
    uint8_t c = 0;
    int got = 0;
    read_buffer(&c, 1, got);
    return got == 1 ? c : 0;
}

bool QueuedChannel::read_buffer(uint8_t* dst, int n, int& got) {
    got = 0;
    if (n <= 0) return n == 0;
    for (;;) {
        got += take_received(dst + got, n - got);
        if (got == n) break;
        // A read that took bytes loops back to collect them before any waiting.
        if (pull()) continue;
        if (lost()) {
            got += take_received(dst + got, n - got);
            break;
        }
        // Waits up to kCarrierRecheck on input and departure; a timeout with the carrier down ends
        // the read with what is buffered.
        plat::WaitItem items[] = {{input_fd(), plat::io::in | plat::io::peer_closed, 0}, departure()};
        if (plat::wait_io(items, static_cast<int>(kCarrierRecheck.count())) == 0 && !carrier()) {
            got += take_received(dst + got, n - got);
            break;
        }
        if (items[1].got != 0) check_departure();
    }
    // Any byte received re-arms the direct send path.
    if (got > 0) direct_armed_ = true;
    return got == n;
}

void QueuedChannel::purge_input() {
    // Drops buffered input and reads again, up to kPurgeReads times, stopping at the first read
    // that finds nothing.
    for (int i = 0; i < kPurgeReads; ++i) {
        {
            std::lock_guard<std::mutex> g(rx_mutex_);
            rx_.clear();
        }
        if (!pull()) break;
    }
    std::lock_guard<std::mutex> g(rx_mutex_);
    rx_.clear();
}

void QueuedChannel::buffer_status(int& in_free, int& out_free, int& in_used, int& out_used) {
    pull();
    {
        std::lock_guard<std::mutex> g(rx_mutex_);
        in_free = rx_.free();
        in_used = rx_.used();
    }
    std::lock_guard<std::mutex> g(tx_mutex_);
    out_free = tx_.free();
    // Used output counts the ring, bytes the writer has taken, and a held half escape.
    out_used = tx_.used() + in_flight_ + held_raw_;
}

// ---- the rest --------------------------------------------------------------------

bool QueuedChannel::release(bool close_too) {
    if (close_too)
        close();
    else
        stop_workers();
    return true;
}

void QueuedChannel::line_status(int& a, int& b) {
    a = 0;
    // a is always 0; b is 8, plus 128 while carrier() holds.
    b = 8 + (carrier() ? 128 : 0);
}

void QueuedChannel::set_dtr(bool on) {
    // Lowering DTR closes the channel; raising it does nothing.
    if (!on) close();
}

bool QueuedChannel::reacquire(bool reopen) {
    // With reopen, the port is opened again through open_port(0); otherwise only the writer is
    // restarted.
    if (reopen) return open_port(0);
    return start_workers();
}

}  // namespace kit
