/*
 * Runs the shared queued loop over a TCP socket. open_handle connects to the loopback address in
 * address_ when no socket is held yet, and any socket held starts the writer. Carrier is
 * connected() after looking at the device. close() stops the writer, then shuts down and closes
 * the socket.
 */
#include "kit/socket_channel.hpp"

#include <cerrno>

#include "platform/socket.hpp"

namespace kit {

SocketChannel::~SocketChannel() { close(); }

bool SocketChannel::open_handle(int) {
    // With a socket already held, the handle argument is ignored and only the writer starts.
    if (device_.valid()) return start_workers();
    plat::LoopbackAddress address;
    if (!plat::parse_loopback_address(address_, address)) {
        error_text = "Not a loopback address to connect to: " + address_;
        failed = true;
        return false;
    }
    const int socket = plat::tcp_connect(address);
    if (socket < 0 || !device_.adopt(socket)) {
        error_text = plat::os_error_text("Unable to connect to " + address_ + ", #", errno);
        // Here the connect worked but adopt refused the socket, so it is closed before returning.
        if (socket >= 0) plat::shutdown_and_close(socket);
        failed = true;
        return false;
    }
    return start_workers();
}

// Never connects; it only restarts the writer on a socket already held.
bool SocketChannel::open_port(int) { return device_.valid() && start_workers(); }

bool SocketChannel::carrier() {
    if (failed || !device_.valid()) return false;
    look_at_device();
    return connected();
}

void SocketChannel::close() {
    if (!device_.valid()) return;
    stop_workers();
    // Taken before release, which leaves device_ without a descriptor.
    const int socket = device_.fd();
    device_.release();
    plat::shutdown_and_close(socket);
    lose_connection("");
}

}  // namespace kit
