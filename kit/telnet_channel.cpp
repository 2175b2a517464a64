/*
 * TelnetFilter runs a telnet::Parser with a Feed sink that packs the data bytes back into the
 * buffer and collects the option answers. TelnetChannel::decode uses the filter in place on each
 * block it receives and hands the answers back to the queued channel. Opening the channel offers
 * echo and binary, and only close shuts the socket.
 */
#include "kit/telnet_channel.hpp"

#include <cstring>

#include "platform/socket.hpp"

namespace kit {

using namespace telnet;

// ---- TelnetFilter --------------------------------------------------------------

// Collects the data bytes and answers the option requests.
class TelnetFilter::Feed final : public Sink {
public:
    Feed(TelnetFilter& filter, uint8_t* data, std::vector<uint8_t>& answers)
        : filter_(filter), data_(data), answers_(answers) {}

    // The data never gets ahead of the input, so writing over it is safe.
    void data(const uint8_t* bytes, int n) override {
        // memmove rather than memcpy, because when data is the input buffer the run and its
        // destination can overlap.
        std::memmove(data_ + count, bytes, static_cast<size_t>(n));
        count += n;
    }
    void option(uint8_t command, uint8_t option) override {
        // last_request_ starts zeroed, so the first request for each option is answered. An
        // identical repeat is dropped, but a change such as DONT ECHO followed by DO ECHO is
        // answered again.
        if (filter_.last_request_[option] == command) return;
        filter_.last_request_[option] = command;
        // The reply depends only on the option, so DO BINARY and WILL BINARY both get IAC WILL
        // BINARY.
        const bool agree = option == opt_binary || option == opt_echo || option == opt_sga;
        answers_.insert(answers_.end(), {iac, agree ? will : wont, option});
    }

    int count = 0;

private:
    TelnetFilter& filter_;
    uint8_t* data_;
    std::vector<uint8_t>& answers_;
};

int TelnetFilter::feed(const uint8_t* in, int n, uint8_t* data, std::vector<uint8_t>& answers) {
    Feed sink(*this, data, answers);
    parser_.feed(in, n, sink);
    return sink.count;
}

// ---- TelnetChannel ---------------------------------------------------------------

TelnetChannel::TelnetChannel() { set_doubles_iac(true); }

TelnetChannel::~TelnetChannel() { stop_workers(); }

bool TelnetChannel::open_handle(int socket) {
    socket_ = socket;
    if (!device_.adopt(socket)) {
        error_text = plat::os_error_text("Error in initializing socket, #", device_.last_error());
        failed = true;
        return false;
    }
    if (!start_workers()) return false;
    static constexpr uint8_t offer[] = {iac, will, opt_echo, iac, will, opt_binary};
    send_control(offer, sizeof offer);
    return true;
}

bool TelnetChannel::open_port_with_line(int, int, char, int, int) { return true; }

bool TelnetChannel::open_port(int) { return socket_ >= 0 && start_workers(); }

bool TelnetChannel::carrier() {
    if (failed || socket_ < 0) return false;
    look_at_device();
    return connected();
}

void TelnetChannel::close() {
    // A second close, or a close before open, does nothing because socket_ is -1.
    if (socket_ < 0) return;
    stop_workers();
    device_.release();
    plat::shutdown_and_close(socket_);
    socket_ = -1;
    lose_connection("");
}

plat::IoResult TelnetChannel::device_read(uint8_t* buf, int n) { return device_.read_some(buf, static_cast<size_t>(n)); }

plat::IoResult TelnetChannel::device_write(const uint8_t* buf, int n) {
    return device_.write_some(buf, static_cast<size_t>(n));
}

int TelnetChannel::decode(uint8_t* buf, int n, std::vector<uint8_t>& answers) {
    // The same buffer is input and output: Feed never writes more bytes than have been read, so
    // the data is packed in place and the count of what remains is returned.
    return filter_.feed(buf, n, buf, answers);
}

void TelnetChannel::input_ended(const plat::IoResult& r) {
    // A failed read reports its OS error; any other end of input, such as the peer closing,
    // reports error 0.
    if (r.failed())
        lose_connection(plat::os_error_text("Error in communications(2), #", r.err));
    else
        lose_connection(plat::os_error_text("Error in communications(1), #", 0));
}

}  // namespace kit
