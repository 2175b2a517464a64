// The connect-back channel: the door connects to the BBS's loopback port,
// bytes pass unchanged both ways, and the BBS closing its side ends the
// carrier.
#include <gtest/gtest.h>

#include <string>

#include "kit/socket_channel.hpp"
#include "kit/tests/standin/peer.hpp"
#include "platform/socket.hpp"

namespace kit {
namespace {

using peer::bytes_of;

TEST(SocketChannel, ConnectsBackCarriesPlainBytesAndEndsWhenTheBbsCloses) {
    uint16_t port = 0;
    peer::Fd listener(plat::tcp_listen_loopback(port));
    ASSERT_GE(listener.get(), 0);
    SocketChannel ch("localhost:" + std::to_string(port));
    ASSERT_TRUE(ch.open_handle(0));
    peer::Fd bbs(plat::tcp_accept(listener.get()));
    ASSERT_GE(bbs.get(), 0);
    EXPECT_TRUE(ch.carrier());
    // No negotiation is offered, no byte is filtered or doubled.
    const std::string typed("a\xFF\xFB\x01\r\0", 6);
    peer::write_all(bbs.get(), typed);
    EXPECT_EQ(peer::read_keys(ch, typed.size()), typed);
    int queued = 0;
    const std::string shown = "x\xFFy\r\n";
    ch.send_buffer(bytes_of(shown), static_cast<int>(shown.size()), queued);
    EXPECT_EQ(peer::read_until_quiet(bbs.get()), shown);

    bbs.close();
    EXPECT_TRUE(peer::carrier_lost_within(ch, 1000));
}

TEST(SocketChannel, AnAddressOffThisMachineOrNobodyListeningNeverOpens) {
    uint16_t port = 0;
    const int listener = plat::tcp_listen_loopback(port);
    ASSERT_GE(listener, 0);
    plat::close_fd(listener);  // the port is free again: nothing accepts
    for (const std::string& address : {std::string("10.1.2.3:2323"), std::string("bbs:23"),
                                       std::string("127.0.0.1:") + std::to_string(port)}) {
        SocketChannel ch(address);
        EXPECT_FALSE(ch.open_handle(0)) << address;
        EXPECT_FALSE(ch.carrier()) << address;
        EXPECT_FALSE(ch.error_text.empty()) << address;
    }
}

}  // namespace
}  // namespace kit
