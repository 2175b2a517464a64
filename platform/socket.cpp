/*
 * Wraps the POSIX socket calls that build loopback listeners and connections, parses loopback
 * address text, and adjusts descriptor flags. Parsing goes from parse_loopback_address, which
 * splits the text into host and port, through parse_port and parse_loopback_host into a
 * LoopbackAddress. tcp_connect turns that address into a sockaddr for its family.
 * tcp_connect_loopback fills an IPv4 address and takes the same path. connect and accept are
 * retried when a signal interrupts them. Each descriptor made here is close-on-exec unless the
 * caller asks for it to be inheritable.
 */
#include "platform/socket.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace plat {

namespace {

// The port goes through htons and the address through htonl, so both are in network order; port 0
// lets bind choose a free port.
sockaddr_in loopback(uint16_t port) {
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

}  // namespace

bool is_socket(int fd) {
    struct stat st {};
    return fd >= 0 && ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

// shutdown ends the connection on the socket itself, so a child that inherited it also sees the
// end, not only this descriptor.
void shutdown_and_close(int fd) {
    if (fd < 0) return;
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

bool socket_pair(int& a, int& b, bool inheritable) {
    int sv[2];
    int type = SOCK_STREAM | (inheritable ? 0 : SOCK_CLOEXEC);
    if (::socketpair(AF_UNIX, type, 0, sv) != 0) return false;
    a = sv[0];
    b = sv[1];
    return true;
}

int tcp_listen_loopback(uint16_t& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a = loopback(port);
    socklen_t len = sizeof a;
    // getsockname reads back the bound address, which is how a port 0 request learns the port the
    // system chose.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(a.sin_port);
    return fd;
}

int tcp_connect_loopback(uint16_t port) {
    // The bytes 127, 0, 0, 1 are already in network order, as inet_pton would store them; ipv6
    // stays false.
    LoopbackAddress a;
    a.host = {127, 0, 0, 1};
    a.port = port;
    return tcp_connect(a);
}

namespace {

bool parse_port(std::string_view text, uint16_t& port) {
    // Five digits at most keeps value below 100000, so the loop cannot overflow; the range check
    // then refuses "0" and "70000".
    if (text.empty() || text.size() > 5) return false;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value < 1 || value > 65535) return false;
    port = static_cast<uint16_t>(value);
    return true;
}

bool parse_loopback_host(std::string_view text, LoopbackAddress& out) {
    std::string host(text);
    // Only "localhost" exactly, in any letter case, is rewritten; "localhost.localdomain" reaches
    // inet_pton and fails.
    if (host.size() == 9 && ::strncasecmp(host.c_str(), "localhost", 9) == 0) host = "127.0.0.1";
    in_addr v4 {};
    if (::inet_pton(AF_INET, host.c_str(), &v4) == 1) {
        std::memcpy(out.host.data(), &v4, sizeof v4);
        out.ipv6 = false;
        return out.host[0] == 127;
    }
    in6_addr v6 {};
    if (::inet_pton(AF_INET6, host.c_str(), &v6) == 1) {
        std::memcpy(out.host.data(), &v6, sizeof v6);
        out.ipv6 = true;
        return IN6_IS_ADDR_LOOPBACK(&v6);
    }
    return false;
}

}  // namespace

// The result is built in a and copied out only on success, so out is unchanged when parsing fails.
bool parse_loopback_address(std::string_view text, LoopbackAddress& out) {
    LoopbackAddress a;
    std::string_view host = "127.0.0.1";
    std::string_view port = text;
    // For "[::1]:8080" the host is "::1" and the port "8080"; a missing ']' or no ':' right after
    // it fails, and "[::1]:" leaves an empty port that parse_port refuses.
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find(']');
        if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') return false;
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else if (const size_t colon = text.find(':'); colon != std::string_view::npos) {
        if (text.find(':', colon + 1) != std::string_view::npos) return false;  // IPv6 needs brackets
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    if (!parse_port(port, a.port) || !parse_loopback_host(host, a)) return false;
    out = a;
    return true;
}

int tcp_connect(const LoopbackAddress& address) {
    sockaddr_storage storage {};
    socklen_t len;
    if (address.ipv6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&storage);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(address.port);
        std::memcpy(&a->sin6_addr, address.host.data(), sizeof a->sin6_addr);
        len = sizeof *a;
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&storage);
        a->sin_family = AF_INET;
        a->sin_port = htons(address.port);
        std::memcpy(&a->sin_addr, address.host.data(), sizeof a->sin_addr);
        len = sizeof *a;
    }
    // ss_family was just set from the address, so the socket's family matches the sockaddr and
    // len.
    int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    for (;;) {
        if (::connect(fd, reinterpret_cast<sockaddr*>(&storage), len) == 0) return fd;
        if (errno != EINTR) break;
    }
    // errno is saved across close so the caller sees the error from connect.
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
}

int tcp_accept(int listener, bool close_on_exec) {
    for (;;) {
        // accept4 sets close-on-exec in the same call that creates the socket; errors other than
        // EINTR return -1.
        int fd = ::accept4(listener, nullptr, nullptr, close_on_exec ? SOCK_CLOEXEC : 0);
        if (fd >= 0 || errno != EINTR) return fd;
    }
}

void tcp_no_delay(int fd) {
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

int fd_status_flags(int fd) { return ::fcntl(fd, F_GETFL); }

// Reads the flags and writes them back with only O_NONBLOCK changed, so the other status flags are
// kept.
bool set_nonblocking(int fd, bool on) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return false;
    flags = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return ::fcntl(fd, F_SETFL, flags) == 0;
}

bool make_inheritable(int fd) {
    int flags = ::fcntl(fd, F_GETFD);
    return flags >= 0 && ::fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC) == 0;
}

}  // namespace plat
