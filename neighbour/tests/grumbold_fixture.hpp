// Small games for grumbold's screen tests: the program's directory with
// the host's TIME.DAT and PLAYER.DAT beside it, as the program expects,
// and ways to run a whole visit or one game for a scripted caller.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/player_file.hpp"
#include "host/player_record.hpp"
#include "kit/testing/scripted_caller.hpp"
#include "neighbour/grumbold.hpp"
#include "neighbour/grumbold_data.hpp"
#include "neighbour/grumbold_state.hpp"
#include "platform/clock.hpp"
#include "platform/random.hpp"
#include "platform/testing/stepping_clock.hpp"
#include "platform/testing/temp_dir.hpp"

namespace grumbold::testing {

// A record whose bytes outside the fields set carry a pattern, so a record
// written back whole can be compared byte for byte.
inline host::PlayerRecord make_player(int16_t level = 5, uint8_t player_class = 1,
                                      uint8_t sex = host::kSexMale) {
    host::PlayerRecord p;
    for (size_t i = 0; i < p.bytes.size(); ++i) p.bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    p.set_name("Tess");
    p.set_weapon_name("Short Sword");
    p.set_level(level);
    p.set_player_class(player_class);
    p.set_sex(sex);
    p.set_gold(1000);
    p.set_hit_points(20);
    p.set_hit_max(30);
    p.set_fights_left(5);
    p.set_charm(4);
    p.set_gems(2);
    p.set_strength(30);
    p.set_experience(5000);
    p.set_mood(1);
    p.set_online(1);
    return p;
}

inline kit::testing::ScriptedCaller::Options no_session() {
    kit::testing::ScriptedCaller::Options o;
    o.start_session = false;
    return o;
}

// Everything the caller was sent, without the colour and cursor sequences:
// the whole visit, also what has scrolled off the screen.
inline std::string seen(const kit::testing::ScriptedCaller& caller) {
    return kit::testing::seen_text(caller.transcript());
}

// The caller's cursor keys.
inline const std::string kUp = "\x1b[A";
inline const std::string kDown = "\x1b[B";
inline const std::string kRight = "\x1b[C";
inline const std::string kLeft = "\x1b[D";

// A key typed n times.
inline std::string repeat(const std::string& key, int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += key;
    return keys;
}

class GrumboldGame {
public:
    GrumboldGame() {
        std::filesystem::create_directories(dir / "doors/grumbold");
        day(1);
    }

    std::string program_dir() const { return dir / "doors/grumbold/"; }
    void day(int32_t today) const { dir.write("doors/grumbold/TIME.DAT", std::to_string(today) + "\r\n"); }

    // Appends a player; returns its record number.
    int add(const host::PlayerRecord& p) {
        std::string data = dir.exists("doors/grumbold/PLAYER.DAT") ? dir.read("doors/grumbold/PLAYER.DAT") : "";
        data.append(reinterpret_cast<const char*>(p.bytes.data()), p.bytes.size());
        dir.write("doors/grumbold/PLAYER.DAT", data);
        return players_++;
    }
    host::PlayerRecord player(int record) const { return host::read_player(program_dir() + "PLAYER.DAT", record); }

    std::optional<GrumboldData> data() const {
        if (!dir.exists("doors/grumbold/GRUMBOLD.DAT")) return std::nullopt;
        std::string bytes = dir.read("doors/grumbold/GRUMBOLD.DAT");
        GrumboldData d;
        std::copy_n(bytes.begin(), std::min(bytes.size(), d.bytes.size()), d.bytes.begin());
        return d;
    }
    void write_data(const GrumboldData& d) const {
        dir.write("doors/grumbold/GRUMBOLD.DAT", std::string(d.bytes.begin(), d.bytes.end()));
    }

    // Every file of the game but the drop file, by name.
    std::map<std::string, std::string> snapshot() const { return dir.files("door32.sys"); }

    // Runs the whole program for the caller of the record number, on the
    // scripted line (keys queued beforehand), as the host starts it.
    // Returns the exit code.
    int visit(kit::testing::ScriptedCaller& caller, int record, const std::function<void()>& before = {}) {
        dir.write("door32.sys", "2\r\n1\r\n38400\r\nBBS\r\n" + std::to_string(record + 1) +
                                    "\r\nTester\r\nTester\r\n10\r\n60\r\n1\r\n1\r\n");
        return run(caller, {program_dir() + "grumbold", "-D" + (dir / "door32.sys")}, before);
    }

    int run(kit::testing::ScriptedCaller& caller, std::vector<std::string> args,
            const std::function<void()>& before = {}) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        return caller.run([&] {
            if (before) before();
            grumbold_main(static_cast<int>(args.size()), argv.data());
        });
    }

    plat::testing::TempDir dir;

private:
    int players_ = 0;
};

// The scripted caller's clock, watched: something done each time the
// program waits (for a key, or for a delay to pass) and at each plain
// sleep (the retries of a file held by another node).
using WatchedClock = plat::testing::SteppingClock;

// A caller on a started session who stays on the line after the scripted
// keys (so a pause at the end waits until the idle limit).
inline kit::testing::ScriptedCaller::Options staying_caller() {
    kit::testing::ScriptedCaller::Options o;
    o.hang_up_when_done = false;
    return o;
}

// Plays one game for the player on a started session, with the keys typed
// at the start and the Random values given; returns the state after it.
inline GrumboldState play_game(kit::testing::ScriptedCaller& caller, host::PlayerRecord player,
                               plat::RandomSource& random, const std::string& keys, void (*game)(GrumboldState&)) {
    GrumboldState state;
    state.player = std::move(player);
    plat::ScopedRandom use(random);
    caller.keys(keys);
    caller.run([&] { game(state); });
    return state;
}

}  // namespace grumbold::testing
