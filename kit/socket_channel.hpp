// The caller on a socket the door connects to itself (the -C switch): some
// BBS software runs a door by listening on a loopback port and passing the
// port on the command line. The BBS does the telnet work there, so bytes
// pass unchanged both ways. The channel owns the socket: close() and the
// destructor close it. The caller is gone when the BBS closes its side.
#pragma once

#include <string>

#include "kit/queued_channel.hpp"
#include "platform/fd_io.hpp"

namespace kit {

class SocketChannel final : public QueuedChannel {
public:
    // address: "port", "host:port" or "[host]:port", on this machine only.
    explicit SocketChannel(std::string address) : address_(std::move(address)) {}
    ~SocketChannel() override;

    // Connects to the address given at construction (the argument is not
    // used) and starts the writer. False, with error_text set, when the
    // address is not a loopback address or nothing accepts there.
    bool open_handle(int handle) override;
    bool open_port_with_line(int, int, char, int, int) override { return true; }
    // Starts the writer again on the connected socket.
    bool open_port(int port) override;
    // Takes in what waits on the socket first, so a close is seen at once.
    bool carrier() override;
    int handle() override { return device_.fd(); }
    // Stops the writer, shuts the socket down both ways and closes it.
    void close() override;

protected:
    plat::IoResult device_read(uint8_t* buf, int n) override { return device_.read_some(buf, static_cast<size_t>(n)); }
    plat::IoResult device_write(const uint8_t* buf, int n) override {
        return device_.write_some(buf, static_cast<size_t>(n));
    }
    int input_fd() const override { return device_.fd(); }
    int output_fd() const override { return device_.fd(); }

private:
    std::string address_;
    plat::Device device_;
};

}  // namespace kit
