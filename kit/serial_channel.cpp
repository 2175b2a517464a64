/*
 * Runs the serial channel's device over plat::Device: open_handle adopts a descriptor it is given
 * and open_port opens prefix_ + (port - 1) and owns it. Both stop the writer before the device
 * changes and start it once the new one is set up for immediate reads. port_number_ of -1 marks a
 * given handle, and close() and reacquire() go by it. device_read separates "nothing waiting" from
 * a hang-up, which the shared queued loop treats as the caller gone.
 */
#include "kit/serial_channel.hpp"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/serial.hpp"

namespace kit {

namespace {

constexpr char kParamsPrefix[] = "Error setting up communications parameters: #";

}  // namespace

SerialChannel::SerialChannel(std::string device_prefix) : prefix_(std::move(device_prefix)) {}

SerialChannel::~SerialChannel() { stop_workers(); }

bool SerialChannel::open_handle(int handle) {
    // The writer writes through device_, so it must not be running while device_ and port_ change.
    stop_workers();
    port_ = handle;
    given_ = handle;
    port_number_ = -1;
    if (!device_.adopt(handle)) {
        error_text = plat::os_error_text("Error setting up communications buffer: #", device_.last_error());
        port_ = -1;
        failed = true;
        return false;
    }
    // The driver's buffers keep the system's own size; nothing to set up.
    if (int e = plat::serial_set_immediate_reads(device_fd()); e != 0)
        error_text = plat::os_error_text("Error setting communications timeout: #", e);
    if (!start_workers()) return false;
    // A rate of -1 keeps the port's current rate and sets only parity, data and stop bits.
    set_line(-1, 'N', 8, 1);
    return true;
}

bool SerialChannel::open_port_with_line(int port, int baud, char parity, int data, int stop) {
    if (!open_port(port)) return false;
    set_line(baud, parity, data, stop);
    return true;
}

bool SerialChannel::open_port(int port) {
    stop_workers();
    port_number_ = port;
    int err = 0;
    // COM 1 with the default prefix opens "/dev/ttyS0".
    const int fd = plat::serial_open(prefix_ + std::to_string(port - 1), err);
    if (fd < 0) {
        error_text = "Unable to open communications port";
        device_.release();
        port_ = -1;
        return false;
    }
    device_.own(fd);
    port_ = fd;
    if (int e = plat::serial_set_immediate_reads(fd); e != 0)
        error_text = plat::os_error_text("Error setting communications timeout: #", e);
    start_workers();
    return true;
}

void SerialChannel::line_status(int&, int& b) {
    unsigned bits = 0;
    // Without readable modem lines only DCD is reported, taken from connected().
    if (port_ >= 0 && !plat::serial_modem_status(device_fd(), bits))
        bits = connected() ? plat::modem::dcd : 0;
    // Keeps b's low four bits: b = 24 with DCD only gives 8 + 128 = 136.
    b = (b % 16) + static_cast<int>(bits);
}

void SerialChannel::set_line(int baud, char parity, int data, int stop) {
    if (baud == 11520) baud = 115200;
    if (parity != 'E' && parity != 'M' && parity != 'N' && parity != 'O') parity = 'N';
    // With no port the error is recorded as EBADF and nothing is set.
    if (port_ < 0) {
        error_text = plat::os_error_text(kParamsPrefix, EBADF);
        return;
    }
    if (int e = plat::serial_set_line(device_fd(), baud, parity, data, stop); e != 0)
        error_text = plat::os_error_text(kParamsPrefix, e);
}

int SerialChannel::baud_rate() {
    if (port_ < 0) return 0;
    // A negative answer from the driver is reported as rate 0.
    return std::max(plat::serial_baud(device_fd()), 0);
}

void SerialChannel::set_dtr(bool on) {
    if (port_ >= 0) plat::serial_set_dtr(device_fd(), on);
}

bool SerialChannel::carrier() {
    if (port_ < 0 || failed) return false;
    look_at_device();
    // A departure noticed by look_at_device outranks whatever DCD says.
    if (!connected()) return false;
    unsigned bits = 0;
    if (plat::serial_modem_status(device_fd(), bits)) return (bits & plat::modem::dcd) != 0;
    // No modem lines: a pty, whose hang-up reading it shows. What is
    // no terminal device at all (a file, a pipe, a socket) carries no caller.
    return plat::serial_is_terminal(device_fd());
}

void SerialChannel::close() {
    if (port_ < 0) return;
    stop_workers();
    // Read before release, since only a handle given to open_handle is closed here directly
    // through port_.
    const bool inherited = port_number_ == -1;
    device_.release();
    if (inherited) plat::close_fd(port_);
    port_ = -1;
    // Empty text keeps any error_text recorded earlier; this still wakes waiting threads.
    lose_connection("");
}

void SerialChannel::purge_output() {
    QueuedChannel::purge_output();
    if (port_ >= 0) plat::serial_discard(device_fd(), false, true);
}

void SerialChannel::purge_input() {
    QueuedChannel::purge_input();
    if (port_ >= 0) plat::serial_discard(device_fd(), true, false);
}

bool SerialChannel::reacquire(bool reopen) {
    // Without reopening, the writer restarts only when a port is still open.
    if (!reopen) return port_ >= 0 && start_workers();
    stop_workers();
    // Reopens the way it was first opened: the handle given before, or the port number.
    return port_number_ == -1 ? open_handle(given_) : open_port(port_number_);
}

plat::IoResult SerialChannel::device_read(uint8_t* buf, int n) {
    plat::IoResult r = device_.read_some(buf, static_cast<size_t>(n));
    if (r.count == 0 && r.err == 0) {
        plat::WaitItem item{device_fd(), 0, 0};
        plat::wait_io(std::span<plat::WaitItem>(&item, 1), 0);
        // A zero-length read with no hang-up or error means nothing is waiting; EAGAIN keeps
        // input_ended from ending the connection.
        if ((item.got & (plat::io::hangup | plat::io::error)) == 0) r.err = EAGAIN;
    }
    return r;
}

void SerialChannel::set_flow_control(int a, int b, int c) {
    if (port_ >= 0) plat::serial_set_flow_control(device_fd(), a != 0, b != 0, c != 0);
}

}  // namespace kit
