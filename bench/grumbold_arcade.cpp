// grumbold's real-time games while the caller presses no key: the
// processor time of the door process (all its threads, read from /proc at
// the start and the end of the game, so start-up drops out) per second,
// and how late each tick reaches the caller's end of a loopback telnet
// connection after the moment it fell due.
//
// A tick falls due when the clock, in hundredths, has passed the reading
// taken at the tick before plus the step: the chase's and the wig duel's
// counters every 50 hundredths, the wig every 0 to 9 (read off the run).
// Both sides read the same monotonic clock, so the due time of a tick is
// computed from the arrival of the one before it, as the game computes it.
//
// Each run is one visit of a fresh day: the chase until the caller is
// caught or escapes, the wig duel until its time runs out, the basement
// for a fixed window; the figures are the medians over the runs.
//
// Usage: grumbold_arcade_bench [runs] [basement seconds] [path of grumbold]
//        (default 5 runs, 10 seconds, grumbold from this program's directory)
//        grumbold_arcade_bench --fastest-wig [runs] ...
//        only wig duels whose wig steps every hundredth, the busiest case
//        (a run draws its wig's speed at random; slower ones are left early)
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/player_record.hpp"
#include "platform/fd_io.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/process.hpp"
#include "platform/socket.hpp"
#include "platform/testing/temp_dir.hpp"
#include "platform/usage.hpp"

namespace {

// Milliseconds on the monotonic clock the door reads (with the fraction).
double now_ms() {
    timespec ts {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double maximum(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

void write_game(const plat::testing::TempDir& dir, const std::string& grumbold) {
    std::filesystem::create_directory(dir / "door");
    std::filesystem::create_symlink(grumbold, dir / "door/grumbold");
    host::PlayerRecord p;
    p.set_name("Bench");
    p.set_weapon_name("Stick");
    p.set_level(5);
    p.set_player_class(1);
    p.set_hit_points(50);
    p.set_hit_max(60);
    p.set_fights_left(10);
    p.set_gold(1000);
    plat::rewrite_file(dir / "door/PLAYER.DAT", std::string(p.bytes.begin(), p.bytes.end()));
    plat::rewrite_lines(dir / "door/TIME.DAT", {"1"});
}

// The caller's end of one visit: what arrived, and when each piece came.
class Visit {
public:
    explicit Visit(const plat::testing::TempDir& dir) {
        uint16_t port = 0;
        int listener = plat::tcp_listen_loopback(port);
        client_ = plat::tcp_connect_loopback(port);
        int server = plat::tcp_accept(listener, false);
        plat::close_fd(listener);
        plat::tcp_no_delay(client_);
        plat::ChildSpec spec;
        spec.argv = {dir / "door/grumbold", "-H" + std::to_string(server), "-N1", "-T"};
        spec.cwd = dir.path();
        spec.inherit_fd = server;
        int error = 0;
        pid_ = plat::spawn_child(spec, error);
        plat::close_fd(server);
        if (pid_ < 0) {
            std::fprintf(stderr, "cannot start %s (error %d)\n", spec.argv[0].c_str(), error);
            std::exit(1);
        }
    }
    ~Visit() {
        plat::close_fd(client_);
        plat::wait_child(pid_);
    }
    Visit(const Visit&) = delete;
    Visit& operator=(const Visit&) = delete;

    int pid() const { return pid_; }
    const std::string& got() const { return got_; }

    // What the caller reads so far: the bytes without the colour and
    // cursor sequences.
    const std::string& text() const { return text_; }

    // Reads until one of the texts is on the caller's screen, after offset
    // from of text(); false at the end of the connection or after timeout_ms.
    bool wait_for_any(std::initializer_list<std::string_view> texts, size_t from = 0, int timeout_ms = 30000) {
        double end = now_ms() + timeout_ms;
        for (;;) {
            for (std::string_view t : texts)
                if (text_.find(t, from) != std::string::npos) return true;
            if (now_ms() > end || !read_some(static_cast<int>(end - now_ms()))) {
                std::fprintf(stderr, "  (waited in vain for \"%s\")\n", std::string(*texts.begin()).c_str());
                return false;
            }
        }
    }
    bool wait_for(std::string_view text, size_t from = 0, int timeout_ms = 30000) {
        return wait_for_any({text}, from, timeout_ms);
    }
    // Reads what arrives for ms milliseconds.
    void read_for(int ms) {
        double end = now_ms() + ms;
        while (now_ms() < end) read_some(static_cast<int>(end - now_ms()) + 1);
    }
    void send(std::string_view keys) {
        plat::write_fd(client_, reinterpret_cast<const uint8_t*>(keys.data()), keys.size());
    }
    // Answers the next "<MORE>" once it has arrived.
    void more() {
        if (!wait_for("<MORE>", more_from_)) return;
        more_from_ = text_.find("<MORE>", more_from_) + 1;
        send(" ");
    }
    // The arrival time of every occurrence of marker after offset from.
    std::vector<double> arrivals(std::string_view marker, size_t from) const {
        std::vector<double> times;
        for (size_t at = got_.find(marker, from); at != std::string::npos; at = got_.find(marker, at + 1)) {
            auto piece = std::upper_bound(piece_ends_.begin(), piece_ends_.end(), at);
            times.push_back(piece_times_[static_cast<size_t>(piece - piece_ends_.begin())]);
        }
        return times;
    }
    // Presses keys until the door ends.
    void leave() {
        for (int i = 0; i < 50; ++i) {
            send(" ");
            plat::WaitItem item{client_, plat::io::in, 0};
            if (plat::wait_io(std::span<plat::WaitItem>(&item, 1), 200) == 0) continue;
            uint8_t buf[65536];
            if (plat::read_fd(client_, buf, sizeof buf).count <= 0) return;
        }
    }

private:
    bool read_some(int timeout_ms) {
        plat::WaitItem item{client_, plat::io::in, 0};
        if (plat::wait_io(std::span<plat::WaitItem>(&item, 1), std::max(timeout_ms, 0)) == 0) return true;
        uint8_t buf[65536];
        plat::IoResult r = plat::read_fd(client_, buf, sizeof buf);
        if (r.count <= 0) return false;
        got_.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(r.count));
        for (long i = 0; i < r.count; ++i) strip(static_cast<char>(buf[i]));
        piece_ends_.push_back(got_.size());
        piece_times_.push_back(now_ms());
        return true;
    }

    // Keeps every byte outside ESC [ ... letter sequences.
    void strip(char c) {
        if (in_sequence_) {
            in_sequence_ = !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
        } else if (escaped_) {
            escaped_ = false;
            in_sequence_ = c == '[';
        } else if (c == '\x1b') {
            escaped_ = true;
        } else {
            text_ += c;
        }
    }

    int client_ = -1;
    int pid_ = -1;
    std::string got_;
    std::string text_;
    bool escaped_ = false;
    bool in_sequence_ = false;
    std::vector<size_t> piece_ends_;
    std::vector<double> piece_times_;
    size_t more_from_ = 0;
};

// How late each tick came after it fell due: a tick due `step` hundredths
// after the one before falls due when the hundredths clock has passed that
// reading plus the step.
std::vector<double> lateness(const std::vector<double>& arrivals, int step) {
    std::vector<double> late;
    for (size_t i = 1; i < arrivals.size(); ++i) {
        double due = (static_cast<double>(static_cast<long long>(arrivals[i - 1]) / 10) + step + 1) * 10;
        late.push_back(arrivals[i] - due);
    }
    return late;
}

// The wig's step interval of a run, from the spacing of its steps.
int wig_interval(const std::vector<double>& arrivals) {
    std::vector<double> gaps;
    for (size_t i = 1; i < arrivals.size(); ++i) gaps.push_back(arrivals[i] - arrivals[i - 1]);
    int hundredths = static_cast<int>(median(gaps) / 10 + 0.5);
    return std::clamp(hundredths - 1, 0, 9);
}

struct Run {
    double cpu_percent = 0;
    double seconds = 0;
    std::vector<double> late;  // ms, every tick of the run
};

// The window of a game: the door's processor time from its start to its end.
Run measure(Visit& v, const std::function<bool()>& play_to_end) {
    plat::Usage before = plat::running_usage(v.pid());
    double start = now_ms();
    bool ended = play_to_end();
    plat::Usage after = plat::running_usage(v.pid());
    double window = now_ms() - start;
    if (!ended) std::fprintf(stderr, "  (the game did not end as expected)\n");
    Run r;
    r.seconds = window / 1000;
    r.cpu_percent = (after - before).cpu_ms / window * 100;
    return r;
}

Run chase(const plat::testing::TempDir& dir) {
    Visit v(dir);
    v.wait_for("[K] :");
    v.send("k");
    v.wait_for("[J] :");
    v.send("c");
    v.wait_for("[Y] :");
    v.send("y");
    for (int i = 0; i < 3; ++i) v.more();
    v.wait_for("GO!");
    size_t from = v.got().size();
    size_t text_from = v.text().size();
    Run r = measure(v, [&] {
        return v.wait_for_any({"YOU ARE DEFEATED.", "YOU PUT GRUMBOLD TO SHAME!"}, text_from);
    });
    r.late = lateness(v.arrivals("\x1b[9;1f", from), 50);
    v.leave();
    return r;
}

struct WigRun {
    Run counter;
    std::vector<double> wig_late;
    int interval = 0;
};

// The wig duel; with only_fastest, a run whose wig does not step every
// hundredth (interval 0, the most passes a second) is left after a second.
std::optional<WigRun> wig_duel(const plat::testing::TempDir& dir, bool only_fastest) {
    Visit v(dir);
    v.wait_for("[K] :");
    v.send("k");
    v.wait_for("[J] :");
    v.send("y");
    v.more();
    v.more();
    v.wait_for("[A] :");
    v.send("a");
    v.more();
    v.more();
    v.wait_for("(Press space");
    size_t from = v.got().size();
    size_t text_from = v.text().size();
    WigRun w;
    bool left = false;
    w.counter = measure(v, [&] {
        v.read_for(1000);
        if (only_fastest && wig_interval(v.arrivals("~~", from)) != 0) {
            left = true;
            return true;
        }
        return v.wait_for("YOU ARE OUT OF TIME!", text_from);
    });
    if (left) return std::nullopt;
    w.counter.late = lateness(v.arrivals("\x1b[20;25f", from), 50);
    std::vector<double> steps = v.arrivals("~~", from);
    w.interval = wig_interval(steps);
    w.wig_late = lateness(steps, w.interval);
    v.leave();
    return w;
}

Run basement(const plat::testing::TempDir& dir, int seconds) {
    Visit v(dir);
    v.wait_for("[K] :");
    v.send("k");
    v.wait_for("[J] :");
    v.send("j");
    v.wait_for("[W] :");
    v.send("w");
    v.wait_for("[O] :");
    v.send("o");
    v.more();
    v.wait_for("to open chests");
    Run r = measure(v, [&] {
        v.read_for(seconds * 1000);
        return true;
    });
    v.send("q");
    v.leave();
    return r;
}

void report_ticks(const char* ticks, const std::vector<Run>& runs) {
    std::vector<double> late_median, late_max;
    for (const Run& r : runs) {
        late_median.push_back(median(r.late));
        late_max.push_back(maximum(r.late));
    }
    std::printf("; %s late by median %.2f ms (worst of a run: median %.2f ms, max %.2f ms)", ticks,
                median(late_median), median(late_max), maximum(late_max));
}

void report_cpu(const char* name, const std::vector<Run>& runs) {
    std::vector<double> cpu, secs;
    for (const Run& r : runs) {
        cpu.push_back(r.cpu_percent);
        secs.push_back(r.seconds);
    }
    std::printf("%-9s CPU %.3f %% of one core (runs:", name, median(cpu));
    for (double c : cpu) std::printf(" %.3f", c);
    std::printf("), game %.1f s", median(secs));
}

void report_wig(const std::vector<WigRun>& runs) {
    std::vector<Run> counters, steps;
    for (const WigRun& w : runs) {
        counters.push_back(w.counter);
        steps.push_back(w.counter);
        steps.back().late = w.wig_late;
    }
    report_cpu("wig duel", counters);
    report_ticks("counter ticks", counters);
    report_ticks("wig steps", steps);
    std::printf("\n");
}

// Only wig duels whose wig steps every hundredth, the busiest game there
// is, until runs of them were measured.
int fastest_wig(const plat::testing::TempDir& dir, int runs, const std::function<void()>& fresh_day) {
    std::vector<WigRun> fastest;
    for (int tries = 1; static_cast<int>(fastest.size()) < runs && tries <= 40 * runs; ++tries) {
        fresh_day();
        std::optional<WigRun> w = wig_duel(dir, true);
        std::fprintf(stderr, "try %d: %s\n", tries, w ? "every hundredth, measured" : "slower, left");
        if (w) fastest.push_back(*w);
    }
    std::printf("grumbold's wig duel with the wig stepping every hundredth, no key pressed, %zu runs\n",
                fastest.size());
    report_wig(fastest);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool only_fastest = argc > 1 && std::string_view(argv[1]) == "--fastest-wig";
    if (only_fastest) {
        --argc;
        ++argv;
    }
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    std::string grumbold = argc > 3 ? argv[3] : plat::program_dir() + "grumbold";
    if (!plat::file_exists(grumbold)) {
        std::fprintf(stderr, "grumbold not found at %s\n", grumbold.c_str());
        return 1;
    }
    plat::testing::TempDir dir;
    write_game(dir, std::filesystem::absolute(grumbold).string());
    auto fresh_day = [&] { std::filesystem::remove(dir / "door/GRUMBOLD.DAT"); };
    if (only_fastest) return fastest_wig(dir, runs, fresh_day);

    std::vector<Run> chases, basements;
    std::vector<WigRun> wigs;
    for (int i = 0; i < runs; ++i) {
        std::fprintf(stderr, "run %d of %d\n", i + 1, runs);
        fresh_day();
        chases.push_back(chase(dir));
        fresh_day();
        wigs.push_back(*wig_duel(dir, false));
        std::fprintf(stderr, "  the wig stepped every %d hundredths\n", wigs.back().interval + 1);
        fresh_day();
        basements.push_back(basement(dir, seconds));
    }
    std::printf("grumbold's games with no key pressed, %d runs, medians over the runs\n", runs);
    report_cpu("chase", chases);
    report_ticks("ticks", chases);
    std::printf("\n");
    report_wig(wigs);
    report_cpu("basement", basements);
    std::printf("\n");
    return 0;
}
