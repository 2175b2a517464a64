// What the telnet, native-door, stdio and serial channels share: the
// receive and send queues, each behind its own lock, the one writer thread,
// and the reading and writing loop every channel runs over its device.
//
// Threads. The program's thread (the one that calls the channel's
// operations, one call at a time) reads the device itself: whenever it asks
// for input (char_ready, read_buffer, carrier, buffer_status) the channel
// moves what the device holds now into the receive queue, and a key wait
// sleeps on the device (arrival_fd()), so a key reaches the program with
// no thread in between. Output goes straight to the device from the
// program's thread when nothing is queued or going out and the write
// answers a key or follows a wait (an echo, a prompt's first piece); all
// else is queued for the writer thread, which takes everything queued at
// once. Exactly one thread writes to the device at a time: the writer while
// it holds bytes, otherwise the program's thread under the send lock. No
// thread ever holds both queue locks or waits on the device with one held.
//
// Waiting. Nothing polls on a timer. The writer sleeps on a condition until
// bytes are queued and in a wait on the device while it is full; the
// program's thread sleeps on the device in a key wait or read_buffer, on a
// condition while the send queue is full or flush waits. An idle session
// has no thread waking at all.
//
// A derived class provides the device (read, write, the descriptors to wait
// on, the input filter) and must call stop_workers() in its destructor,
// before its own members go away.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kit/comm_channel.hpp"
#include "platform/fd_io.hpp"
#include "platform/wait_set.hpp"
#include "platform/wake_event.hpp"

namespace kit {

class QueuedChannel : public CommChannel {
public:
    // The most bytes a queue holds.
    static constexpr int kMaxHeld = ByteQueue::kCapacity - 1;
    // Reads from the device are at most this long.
    static constexpr int kReadChunk = 1024;
    // How long stopping the writer waits for it to end.
    static constexpr int kStopWaitMs = 1000;
    // The longest write the program's thread hands to the device itself.
    static constexpr int kDirectMax = 4096;

    ~QueuedChannel() override;

    // The queues' figures, after taking in what the device holds; out_used
    // also counts the bytes the writer has taken but not yet handed to the
    // device, so 0 means all was sent.
    void buffer_status(int& in_free, int& out_free, int& in_used, int& out_used) override;
    // Whether the receive queue holds a byte, after taking in what the
    // device holds when it is empty.
    bool char_ready() override;
    bool can_send(int n) override;
    // One byte, waiting for it while the caller is there; 0 when gone.
    uint8_t read_char() override;
    bool send_char(uint8_t c) override;
    void pending_status(int& s) override { s = 0; }
    bool ok() override { return !failed; }
    // Queues n bytes (or sends them at once, see above), waiting on a
    // condition while the queue has no room for them and the caller is
    // there. With the caller gone it queues what fits and returns at once.
    // More than the queue holds goes in parts, each waiting for room.
    // Returns whether all n were queued.
    bool send_buffer(const uint8_t* bytes, int n, int& queued) override;
    bool send_block(const uint8_t* bytes, int n, int& queued) override;
    // Takes n bytes, waiting on the device for them while the caller is
    // there; with the caller gone it takes what is there. Returns whether
    // all n were read.
    bool read_buffer(uint8_t* dst, int n, int& got) override;
    void purge_output() override;
    // Drops the receive queue and what the device holds now.
    void purge_input() override;
    // true: close(); false: stop the writer only.
    bool release(bool close_too) override;
    // Waits until every queued byte was handed to the device, calling idle
    // between waits; stops waiting when the carrier is gone.
    void flush(const std::function<void()>& idle) override;
    bool send_string(std::string_view s) override;
    // Stores the routines; the writer thread runs the writer routine (which
    // the kit binds to run_writer()). Input is read on the program's
    // thread, so no thread runs the reader routine.
    void set_worker_procs(WorkerProc reader, WorkerProc writer) override;
    void worker() override {}

    // A channel without modem lines (telnet, native door, stdio); the serial
    // channel has its own.
    // a := 0, b := 8, plus 128 while connected.
    void line_status(int& a, int& b) override;
    void set_line(int, char, int, int) override {}
    int baud_rate() override { return 115200; }
    // Lowering DTR closes the channel.
    void set_dtr(bool on) override;
    // true: open_port(0); false: restart the writer.
    bool reacquire(bool reopen) override;
    void set_flow_control(int, int, int) override {}

    // The device's input descriptor (with a second source to watch, a set
    // of both) while the caller is there; afterwards a drained event.
    int arrival_fd() const override;
    // Also notices a caller gone on the second source.
    void clear_arrival() override;
    bool workers_stuck() const override;

    // The writer thread: sends what is queued, everything at once.
    void run_writer() override;

protected:
    QueuedChannel() = default;

    // ---- the device, as each channel provides it ----
    // Reads what is waiting without blocking; count 0 with err 0 is the end
    // of input. Called on the program's thread only.
    virtual plat::IoResult device_read(uint8_t* buf, int n) = 0;
    // Writes without blocking where output_fd() >= 0; otherwise it may
    // block, and only the writer thread calls it.
    virtual plat::IoResult device_write(const uint8_t* buf, int n) = 0;
    // Polls readable while input is waiting.
    virtual int input_fd() const = 0;
    // Polls writable once the device takes more; -1 when device_write may
    // block.
    virtual int output_fd() const = 0;
    // A second descriptor whose readiness (for `want`, or a hang-up or
    // error) means the caller is gone; fd -1 when there is none.
    virtual plat::WaitItem departure() const { return {-1, 0, 0}; }
    // The device is read only after a wait said it is readable.
    virtual bool read_after_poll() const { return false; }
    // Filters n received bytes in place; returns how many data bytes are
    // left. Answers to send (as they go on the device) are appended.
    virtual int decode(uint8_t*, int n, std::vector<uint8_t>&) { return n; }
    // Reading found the input ended (r.count 0) or failed: records why and
    // loses the connection.
    virtual void input_ended(const plat::IoResult& r);

    // Output goes out with every byte 255 doubled (telnet).
    void set_doubles_iac(bool on) { doubles_iac_ = on; }

    // ---- connection state ----
    // True from creation until the caller is seen to go.
    bool connected() const { return connected_.load(); }
    // The caller is gone, the BBS hung up (a hang-up signal came), or the
    // writer is not running: nothing waits, so a program blocked on output
    // the BBS no longer reads still gets to its exit.
    bool lost() const;
    // Called when the caller is gone: stores text in error_text when it is
    // not empty (only the first loss does), clears connected() and wakes
    // every waiting thread. Never called with a queue lock held.
    void lose_connection(const std::string& text);
    // Takes in what the device holds (or, with the receive queue full,
    // looks for a close) and checks the second source: what carrier()
    // asks before it answers.
    void look_at_device();

    // ---- the writer thread ----
    // Starts it once (guarded); false, with `failed` set, when it cannot be
    // started. Both queues start empty.
    bool start_workers();
    // Stops it; nothing when it is not running. It gets up to kStopWaitMs
    // to end and is then joined; one that has not ended by then (stuck in
    // a library call that ignores the stop) is left to end on its own, and
    // workers_stuck() is true until it does.
    void stop_workers();
    bool workers_started() const { return workers_started_; }

    // Device bytes (negotiation answers) sent ahead of queued data: at once
    // when nothing else goes out, otherwise by the writer before its next
    // chunk.
    void send_control(const uint8_t* bytes, int n);

private:
    struct Direct {
        int handled = 0;  // of the bytes given: sent, or kept to go next
        bool failed = false;
    };

    void run_thread();
    void finish(std::thread& thread, const bool& ended, bool& left);
    // Moves what the device holds now (at most kReadChunk) into the receive
    // queue; true when it read anything.
    bool pull();
    void check_departure();
    int take_received(uint8_t* dst, int n);
    int encode(const uint8_t* in, int n, uint8_t* out) const;
    // With the send lock held: whether the program's thread may write to
    // the device now, and the write itself.
    bool can_write_now_locked() const;
    Direct write_now_locked(const uint8_t* device_bytes, int n);
    Direct send_direct_locked(const uint8_t* bytes, int n);
    // Hands all n bytes to the device (writer thread); false when the
    // workers are stopping.
    void write_out(const uint8_t* bytes, size_t n);

    bool doubles_iac_ = false;
    WorkerProc writer_proc_ = nullptr;
    bool workers_started_ = false;  // program's thread only
    std::thread writer_;
    mutable std::mutex end_mutex_;
    std::condition_variable end_cv_;
    bool writer_ended_ = false;
    bool writer_left_ = false;  // not ended within the stop's wait

    std::atomic<bool> connected_{true};
    std::atomic<bool> loss_recorded_{false};
    std::atomic<bool> running_{false};
    std::atomic<bool> stop_{false};
    plat::WakeEvent stop_event_;
    plat::WakeEvent arrival_;
    plat::WaitSet watch_;      // input and departure together, when there is a departure
    bool watching_ = false;

    // Program's thread only.
    std::vector<uint8_t> in_buf_ = std::vector<uint8_t>(kReadChunk);
    std::vector<uint8_t> answers_;
    std::vector<uint8_t> direct_buf_ = std::vector<uint8_t>(2 * kDirectMax);
    bool direct_armed_ = false;  // the next write answers input or follows a wait

    std::mutex rx_mutex_;
    ByteQueue rx_;

    std::mutex tx_mutex_;
    ByteQueue tx_;
    std::condition_variable tx_data_cv_;   // writer: bytes queued or stop
    std::condition_variable tx_space_cv_;  // program's thread: room made or all sent
    std::vector<uint8_t> held_;            // device bytes to send before the queue
    int held_raw_ = 0;                     // queued bytes held_ stands for
    int in_flight_ = 0;                    // taken by the writer, not yet handed on
    bool writer_sending_ = false;          // the writer holds bytes for the device
};

}  // namespace kit
