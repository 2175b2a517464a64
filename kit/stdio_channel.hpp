// The caller on standard input and output: the way most Linux BBS packages
// run native doors (a pty the BBS feeds, with telnet already handled by the
// BBS). Bytes pass unchanged both ways but for one thing: a BBS may pass a
// telnet client's Enter through as it came, CR NUL or CR LF, so the byte
// after a CR is dropped when it is a NUL or LF, and the Enter is one key.
// The carrier is lost at the end of input, when either side hangs up, or
// when output can no longer be written.
// The descriptors belong to the BBS: their flags are never changed and they
// are never closed. A terminal among them is put into raw mode while the
// channel is open (keys one at a time, no echo by the terminal, Ctrl-C a
// byte rather than a signal) and set back as it was afterwards.
#pragma once

#include "kit/queued_channel.hpp"
#include "platform/fd_io.hpp"
#include "platform/serial.hpp"

namespace kit {

class StdioChannel final : public QueuedChannel {
public:
    // The caller's input and output descriptors (tests pass a pty).
    explicit StdioChannel(int in_fd = 0, int out_fd = 1) : in_fd_(in_fd), out_fd_(out_fd) {}
    ~StdioChannel() override;

    // Adopts the two descriptors given at construction (the argument is not
    // used) and starts the workers.
    bool open_handle(int handle) override;
    bool open_port_with_line(int port, int baud, char parity, int data, int stop) override;
    bool open_port(int port) override;
    // Takes in what waits first, so an end of input is seen at once.
    bool carrier() override;
    int handle() override { return in_fd_; }
    // Stops the writer and sets a terminal back; the descriptors stay open.
    void close() override;

protected:
    plat::IoResult device_read(uint8_t* buf, int n) override { return in_.read_some(buf, static_cast<size_t>(n)); }
    plat::IoResult device_write(const uint8_t* buf, int n) override {
        return out_.write_some(buf, static_cast<size_t>(n));
    }
    int input_fd() const override { return in_.fd(); }
    // A descriptor that could not be made non-blocking is written by the
    // writer thread alone.
    int output_fd() const override { return out_.mode() == plat::Device::Mode::blocking ? -1 : out_.fd(); }
    // Output on a device of its own (not the input's terminal) is watched
    // for hang-up and error, so a reader that went away on that side ends
    // the session as well.
    plat::WaitItem departure() const override { return {separate_output_ ? out_.fd() : -1, 0, 0}; }
    bool read_after_poll() const override { return in_.mode() == plat::Device::Mode::blocking; }
    // Drops a NUL or LF right after a CR, also when a read ends with the CR.
    int decode(uint8_t* buf, int n, std::vector<uint8_t>& answers) override;

private:
    int in_fd_;
    int out_fd_;
    bool open_ = false;
    bool separate_output_ = false;
    bool after_cr_ = false;  // the last byte read was a CR
    plat::Device in_;
    plat::Device out_;
    plat::RawTerminal in_raw_;   // declared first: set back last
    plat::RawTerminal out_raw_;
};

}  // namespace kit
