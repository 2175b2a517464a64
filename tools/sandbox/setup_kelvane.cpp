// kelvane after its CONFIG run: "kelvane.cfg" in its folder (the host
// directory, then an empty line), its entry in the module list and its line
// in maint.bat. Two sample teams let the team screens, the treasury, a team
// battle and a house invasion be tried at once: each team has members to
// fight and a doorguard at its door, and Hilde sleeps in the Moonlit Blades'
// house (with the host's sleep marker), a sleeper worth murdering. Fiona
// lies dead in the Iron Wolves, for a team mate to revive. Brenna and Eamon
// are on neither team, so a new team can be founded (Eamon has the gold)
// and joined.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.hpp"
#include "team/registry_entry.hpp"
#include "team/team_records.hpp"
#include "tools/sandbox/setup.hpp"

namespace sandbox {

namespace {

struct SampleTeam {
    uint8_t leader;
    std::string name;
    std::string password;
    std::vector<uint8_t> members;
    std::vector<uint8_t> asleep;
    double treasury;
    int16_t guard_strength;
    int16_t guard_endurance;
};

// The team's record as kelvane's own codec writes it.
std::string encode(const SampleTeam& sample) {
    kelvane::TeamRecord team;
    team.leader = sample.leader;
    team.name = sample.name;
    team.password = sample.password;
    for (uint8_t m : sample.members) team.members[m] = 1;
    for (uint8_t m : sample.asleep) team.asleep[m] = 1;
    team.treasury = sample.treasury;
    team.guard_strength = sample.guard_strength;
    team.guard_endurance = sample.guard_endurance;
    kelvane::TeamBytes bytes = kelvane::encode_team(team);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

void setup_kelvane(const ProgramSetup& setup) {
    plat::rewrite_lines(setup.in_program_dir("kelvane.cfg"), {setup.game_dir, ""});
    add_registry_entry(setup, kelvane::RegistryEntry(setup.program));

    plat::TextWriter maint;
    if (maint.try_append(setup.in_game_dir(host::kMaintFile)) == 0) {
        maint.write_line(kelvane::MaintLine(setup.program));
        maint.close();
    }

    // Record numbers of the sample players (sample_game.cpp): the first team
    // is led by the level 13 player, the second by the level 12 player and
    // still lists the deleted slot 4, which the MAINT run takes off.
    const std::vector<SampleTeam> teams = {
        {0, "The Iron Wolves", "HOWL", {0, 3, 6, 7}, {}, 25000.0, 40, 60},
        {8, "Moonlit Blades", "SILVER", {8, 2, 4}, {8}, 1200.0, 150, 10},
    };
    std::string file;
    for (const SampleTeam& team : teams) file += encode(team);
    plat::rewrite_file(setup.in_program_dir("teamfile.dat"), file);
    // The host's marker for a player asleep in a module: Hilde (record 8).
    plat::rewrite_lines(setup.in_game_dir("out.8"), {"`.`2is asleep in the `0Moonlit Blades`2 team house.",
                                                     setup.program.dir + setup.program.file + " *"});
}

}  // namespace sandbox
