// The telnet channel: a connected socket inherited from the BBS, with the
// telnet protocol's command bytes filtered out of the caller's input and
// byte 255 escaped in the output.
//
// The socket belongs to the BBS. The channel never changes its flags (it
// works whether the BBS left it blocking or not: every receive and send is
// non-blocking by itself), never lets a send raise SIGPIPE, and never closes
// it except through an explicit close(); destroying the object leaves it
// open. The program's thread reads the socket and sends on it directly when
// nothing is queued (see QueuedChannel).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kit/queued_channel.hpp"
#include "kit/telnet_parser.hpp"
#include "platform/fd_io.hpp"

namespace kit {


// The door's side of the telnet protocol on the caller's input. Data bytes
// pass; IAC IAC is one data byte 255; CR NUL (the Enter of a client in
// non-binary mode) is CR. WILL, WONT, DO and DONT are answered IAC WILL
// option for binary, echo and suppress-go-ahead (0, 1, 3) and IAC WONT
// option for any other, whichever of the four it was; the same request
// repeated for an option is not answered again, so a client that refuses
// cannot start an endless exchange. Other commands and subnegotiations are
// dropped.
class TelnetFilter {
public:
    // Filters n received bytes. Writes the data bytes to data (at most n;
    // data may be in itself) and appends answers to send; returns the
    // number of data bytes.
    int feed(const uint8_t* in, int n, uint8_t* data, std::vector<uint8_t>& answers);
    // Doubles every byte 255 of in into out (room for 2n); returns the
    // length written.
    static int escape(const uint8_t* in, int n, uint8_t* out) { return telnet::Parser::escape(in, n, out); }

private:
    class Feed;

    telnet::Parser parser_{true};
    std::array<uint8_t, 256> last_request_{};  // per option: last command answered (0: none)
};

class TelnetChannel final : public QueuedChannel {
public:
    TelnetChannel();
    // Stops the writer; the socket stays open.
    ~TelnetChannel() override;

    // Adopts the socket, starts the writer and offers echo and binary
    // (IAC WILL ECHO, IAC WILL BINARY) straight away.
    bool open_handle(int socket) override;
    bool open_port_with_line(int port, int baud, char parity, int data, int stop) override;
    // Starts the writer.
    bool open_port(int port) override;
    // The connection is alive: takes in what waits on the socket first, so
    // a peer that closed is seen at once.
    bool carrier() override;
    int handle() override { return socket_; }
    // Stops the writer, shuts the socket down both ways and closes it.
    void close() override;

protected:
    plat::IoResult device_read(uint8_t* buf, int n) override;
    plat::IoResult device_write(const uint8_t* buf, int n) override;
    int input_fd() const override { return device_.fd(); }
    int output_fd() const override { return device_.fd(); }
    int decode(uint8_t* buf, int n, std::vector<uint8_t>& answers) override;
    void input_ended(const plat::IoResult& r) override;

private:
    int socket_ = -1;
    plat::Device device_;
    TelnetFilter filter_;
};

}  // namespace kit
