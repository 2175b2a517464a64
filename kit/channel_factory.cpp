/*
 * Maps a comm type, or the -S or -C switch, to a new channel object that the caller still has to
 * open.
 */
#include "kit/comm_channel.hpp"
#include "kit/door32_channel.hpp"
#include "kit/serial_channel.hpp"
#include "kit/socket_channel.hpp"
#include "kit/stdio_channel.hpp"
#include "kit/telnet_channel.hpp"

namespace kit {

std::unique_ptr<CommChannel> make_channel(int comm_type) {
    switch (comm_type) {
    // Any type other than 1, 2 or 3 yields nullptr. The input code treats a null channel as having
    // no remote caller.
    case 1: return std::make_unique<SerialChannel>();
    case 2: return std::make_unique<TelnetChannel>();
    case 3: return std::make_unique<Door32Channel>();
    default: return nullptr;
    }
}

std::unique_ptr<CommChannel> make_stdio_channel() { return std::make_unique<StdioChannel>(); }

std::unique_ptr<CommChannel> make_connect_channel(std::string address) {
    return std::make_unique<SocketChannel>(std::move(address));
}

}  // namespace kit
