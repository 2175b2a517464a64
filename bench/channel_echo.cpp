// Keystroke echo, interleaved: the caller sends one byte and waits for its
// echo. Blocks of 1,000 echoes (after 100 to warm up), each door in a fresh
// process, run in turn round after round so every door sees the same
// machine load:
//   plain    a blocking read/write echo loop (the floor)
//   door     doortest -E, the kit's test door (each --door given, or the
//            one built beside this program)
// first on an inherited TCP socket on 127.0.0.1 (-H -T), then with the
// caller on the standard input and output of a pty (-S). Each row gives
// the median of the block medians, the p99 of all echoes and the ratio to
// plain (the median of each round's door/plain ratio).
//
//   bench_channel_echo [--rounds N] [--count N] [--door PATH]...
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/channel_bench.hpp"
#include "platform/serial.hpp"

namespace {

using namespace chanbench;

constexpr uint8_t kEsc = 27;
constexpr int kWarmUp = 100;

// The plain program: reads a byte, writes it back, blocking both ways.
int serve_plain(int in, int out) {
    uint8_t b = 0;
    while (plat::read_fd(in, &b, 1).count == 1 && b != kEsc) plat::write_fd(out, &b, 1);
    return 0;
}

// One connection to a door: the caller's descriptor and the door's process.
struct Session {
    int caller = -1;
    int pid = -1;
};

Session start_on_socket(const std::string& door) {
    Connection c = connect_loopback();
    std::vector<std::string> argv;
    if (door.empty())
        argv = {beside_me("bench_channel_echo"), "--serve-plain", std::to_string(c.server)};
    else
        argv = {door, "-E", "-H" + std::to_string(c.server), "-N1", "-T"};
    Session s;
    s.pid = start_door(argv, c);
    s.caller = c.client;
    return s;
}

Session start_on_pty(const std::string& door) {
    plat::PtyPair pty;
    Session s;
    if (!plat::open_pty(pty)) return s;
    plat::RawTerminal raw;  // the plain program reads the pty as the door does
    raw.enter(pty.slave);
    plat::ChildSpec spec;
    if (door.empty())
        spec.argv = {beside_me("bench_channel_echo"), "--serve-plain-stdio"};
    else
        spec.argv = {door, "-E", "-S", "-H0", "-N1"};
    spec.input_fd = pty.slave;
    spec.output_fd = pty.slave;
    int error = 0;
    s.pid = plat::spawn_child(spec, error);
    if (s.pid < 0) std::fprintf(stderr, "cannot start %s (error %d)\n", spec.argv[0].c_str(), error);
    plat::close_fd(pty.slave);
    s.caller = pty.master;
    return s;
}

// One block: the echo times in microseconds (empty when the door failed).
std::vector<double> block(bool pty, const std::string& door, int count) {
    Session s = pty ? start_on_pty(door) : start_on_socket(door);
    std::vector<double> us;
    if (s.pid < 0) return us;
    drain(s.caller, 300);  // the opening negotiation and first screen
    us.reserve(static_cast<size_t>(count));
    for (int i = 0; i < kWarmUp + count; ++i) {
        const uint8_t key = static_cast<uint8_t>('a' + i % 26);
        uint8_t back = 0;
        auto t0 = Clock::now();
        send_byte(s.caller, key);
        if (!receive_byte(s.caller, back) || back != key) {
            std::fprintf(stderr, "%s: echo lost at %d\n", door.empty() ? "plain" : door.c_str(), i);
            us.clear();
            break;
        }
        auto t1 = Clock::now();
        if (i >= kWarmUp) us.push_back(us_between(t0, t1));
    }
    send_byte(s.caller, kEsc);
    drain(s.caller, 100);
    plat::close_fd(s.caller);
    plat::wait_child(s.pid);
    return us;
}

double median_of(std::vector<double> v) { return figures_of(std::move(v)).median; }

void compare(bool pty, const std::vector<std::string>& doors, int rounds, int count) {
    const size_t n = doors.size() + 1;  // [0] is plain
    std::vector<std::vector<double>> all(n), block_medians(n), ratios(n);
    for (int r = 0; r < rounds; ++r) {
        std::vector<double> medians(n, 0);
        for (size_t d = 0; d < n; ++d) {
            std::vector<double> us = block(pty, d == 0 ? "" : doors[d - 1], count);
            if (us.empty()) continue;
            medians[d] = median_of(us);
            block_medians[d].push_back(medians[d]);
            all[d].insert(all[d].end(), us.begin(), us.end());
        }
        for (size_t d = 1; d < n; ++d)
            if (medians[0] > 0 && medians[d] > 0) ratios[d].push_back(medians[d] / medians[0]);
    }
    std::printf("%s, %d rounds of %d echoes\n", pty ? "stdio on a pty (-S)" : "telnet socket on 127.0.0.1 (-H -T)",
                rounds, count);
    for (size_t d = 0; d < n; ++d) {
        const Figures f = figures_of(all[d]);
        std::printf("  %-40s median %6.1f us   p99 %7.1f us   max %8.1f us", d == 0 ? "plain" : doors[d - 1].c_str(),
                    median_of(block_medians[d]), f.p99, f.max);
        if (d > 0) std::printf("   ratio %.2f", median_of(ratios[d]));
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--serve-plain") == 0) {
        const int fd = std::atoi(argv[2]);
        return serve_plain(fd, fd);
    }
    if (argc == 2 && std::strcmp(argv[1], "--serve-plain-stdio") == 0) return serve_plain(0, 1);
    int rounds = 5;
    int count = 1000;
    std::vector<std::string> doors;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--count") == 0) count = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--door") == 0) doors.emplace_back(argv[i + 1]);
    }
    if (doors.empty()) {
        if (!doortest_present()) {
            std::fprintf(stderr, "doortest is not built beside this program; give --door PATH\n");
            return 1;
        }
        doors.push_back(beside_me("doortest"));
    }
    std::printf("keystroke echo, one byte at a time\n");
    compare(false, doors, rounds, count);
    compare(true, doors, rounds, count);
    return 0;
}
