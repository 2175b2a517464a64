// Connect-back addresses: only this machine's loopback addresses pass, and
// a parsed address connects to a listener there.
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/socket.hpp"

namespace plat {
namespace {

// A bare port means 127.0.0.1. Any 127.x.y.z host passes, as do "localhost" in any case and a
// bracketed "[::1]", whose first host byte is 0. Rejected texts are: port 0 or above 65535,
// non-digits, an empty host or port, other hosts, an unbracketed IPv6 address, a bracket not
// followed by ":", and a negative number.
TEST(LoopbackAddress, OnlyLoopbackHostsAndValidPortsPass) {
    struct Case {
        const char* text;
        bool ipv6;
        uint8_t first;
        uint16_t port;
    } good[] = {
        {"2323", false, 127, 2323},
        {"127.0.0.1:1", false, 127, 1},
        {"127.1.2.3:65535", false, 127, 65535},
        {"LocalHost:80", false, 127, 80},
        {"[::1]:2323", true, 0, 2323},
    };
    for (const Case& c : good) {
        LoopbackAddress a;
        ASSERT_TRUE(parse_loopback_address(c.text, a)) << c.text;
        EXPECT_EQ(a.ipv6, c.ipv6) << c.text;
        EXPECT_EQ(a.host[0], c.first) << c.text;
        EXPECT_EQ(a.port, c.port) << c.text;
    }
    for (const char* text : {"0", "65536", "23a", "", ":2323", "127.0.0.1:", "10.0.0.1:2323", "192.168.1.2:23",
                             "0.0.0.0:2323", "bbs.example:2323", "::1:2323", "[::2]:2323", "[::1]2323", "[::1",
                             "-5"}) {
        LoopbackAddress a;
        EXPECT_FALSE(parse_loopback_address(text, a)) << text;
    }
}

// Asking to listen on port 0 fills in the port actually chosen, which the parsed address then
// connects to. Once the listener is closed, connecting returns a negative value.
TEST(LoopbackAddress, ConnectsToAListenerAndFailsWhereNoneIs) {
    uint16_t port = 0;
    const int listener = tcp_listen_loopback(port);
    ASSERT_GE(listener, 0);
    LoopbackAddress a;
    ASSERT_TRUE(parse_loopback_address("127.0.0.1:" + std::to_string(port), a));
    const int fd = tcp_connect(a);
    ASSERT_GE(fd, 0);
    const int accepted = tcp_accept(listener);
    EXPECT_GE(accepted, 0);
    ::close(accepted);
    ::close(fd);
    ::close(listener);
    // Nothing listens there any more.
    EXPECT_LT(tcp_connect(a), 0);
}

}  // namespace
}  // namespace plat
