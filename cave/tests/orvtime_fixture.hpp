// A small game for the cave's screen tests: a host directory (the current
// directory while the test runs) with player.dat and the node's info file,
// and the program's own directory inside it; orvtime runs in-process for a
// scripted caller.
#pragma once

#include <algorithm>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "cave/cave_config.hpp"
#include "cave/orvtime.hpp"
#include "host/player_record.hpp"
#include "kit/testing/scripted_caller.hpp"
#include "kit/testing/timetable_clock.hpp"
#include "platform/clock.hpp"
#include "platform/random.hpp"
#include "platform/testing/support.hpp"
#include "platform/testing/temp_dir.hpp"

namespace orvtime::testing {

using plat::testing::crlf;

inline host::PlayerRecord make_player(const std::string& name, int32_t gold, uint8_t sex = host::kSexMale) {
    host::PlayerRecord p;
    for (size_t i = 0; i < p.bytes.size(); ++i) p.bytes[i] = static_cast<uint8_t>(i * 7 + 3);  // bytes we never touch
    p.set_name(name);
    p.set_gold(gold);
    p.set_sex(sex);
    return p;
}

using kit::testing::TimetableClock;

class CaveGame {
public:
    static constexpr char kNode[] = "1";

    explicit CaveGame(kit::testing::ScriptedCaller::Options options = {}) : caller(std::move(options)) {
        dir.enter();
        std::filesystem::create_directory(dir / "door");
    }

    // Writes player.dat with the given records.
    void players(const std::vector<host::PlayerRecord>& records) const {
        std::string bytes;
        for (const host::PlayerRecord& p : records)
            bytes.append(reinterpret_cast<const char*>(p.bytes.data()), p.bytes.size());
        dir.write("player.dat", bytes);
    }
    host::PlayerRecord player(int32_t record) const {
        std::string bytes = dir.read("player.dat");
        host::PlayerRecord p;
        std::copy_n(bytes.begin() + record * static_cast<int32_t>(host::kPlayerRecordSize), p.bytes.size(),
                    p.bytes.begin());
        return p;
    }

    // The node's info file for the caller of record `record`, a telnet
    // caller on the scripted line.
    void info(const std::string& record_line, const std::string& name = "`%Ann") const {
        dir.write(std::string("info.") + kNode,
                  crlf({record_line, "3", "", "", "30", name, "Ann", "", "5", "", "", "TELNET", "", ""}));
    }

    std::string program_dir() const { return dir / "door/"; }
    std::string config_file() const { return dir / "door/orvtime.dat"; }
    CaveConfig config() const {
        std::string bytes = dir.read("door/orvtime.dat");
        return decode_config(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }
    void write_config(const CaveConfig& config) const {
        auto bytes = encode_config(config);
        dir.write("door/orvtime.dat", std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // Runs the program as the host starts it: node, then the kit's switch.
    // program: the path the program is started as (default: absolute).
    int run_program(std::vector<std::string> args, std::string program = {}) {
        args.insert(args.begin(), program.empty() ? dir / "door/orvtime" : program);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        return caller.run([&] { orvtime_main(static_cast<int>(args.size()), argv.data()); });
    }
    int run_visit() { return run_program({kNode, std::string("-Dinfo.") + kNode}); }

    plat::testing::TempDir dir;
    kit::testing::ScriptedCaller caller;
};

}  // namespace orvtime::testing
