// Sockets: the inherited caller connection and the loopback connections
// that tests and benchmarks build.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace plat {

// True when fd is an open socket.
bool is_socket(int fd);

// Shuts a socket down in both directions and closes it.
void shutdown_and_close(int fd);

// A connected pair of stream sockets (blocking, close-on-exec unless
// inheritable is set). Returns false when the system refuses.
bool socket_pair(int& a, int& b, bool inheritable = false);

// A TCP socket listening on 127.0.0.1; port 0 picks a free port, which is
// stored back. Returns the descriptor or -1.
int tcp_listen_loopback(uint16_t& port);
// Connects to 127.0.0.1:port; -1 on failure.
int tcp_connect_loopback(uint16_t port);
// An address on this machine to connect to: IPv4 (127.0.0.0/8) or IPv6
// (::1) loopback, and a port.
struct LoopbackAddress {
    bool ipv6 = false;
    std::array<uint8_t, 16> host{};  // network order; IPv4 in the first four
    uint16_t port = 0;
};
// Parses "port" or "host:port" ("[host]:port" for IPv6), where host is
// "localhost", an IPv4 address in 127.0.0.0/8 or ::1; a port alone means
// 127.0.0.1. False for anything else: a malformed text, a port outside
// 1-65535, a host name or an address off this machine.
bool parse_loopback_address(std::string_view text, LoopbackAddress& out);
// Connects to it (close-on-exec); -1 on failure, with errno set.
int tcp_connect(const LoopbackAddress& address);
// Accepts one connection (blocking); -1 on failure. The accepted socket is
// inheritable unless close_on_exec is set.
int tcp_accept(int listener, bool close_on_exec = true);
// Turns off the coalescing of small writes (for latency measurements).
void tcp_no_delay(int fd);

// The file status flags of fd (O_NONBLOCK, ...), -1 when it is not open.
int fd_status_flags(int fd);
// Sets or clears O_NONBLOCK on a descriptor this program owns.
bool set_nonblocking(int fd, bool on);
// Clears close-on-exec, so a child started with exec inherits fd.
bool make_inheritable(int fd);

}  // namespace plat
