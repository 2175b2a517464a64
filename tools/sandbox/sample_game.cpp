/*
 * Builds a sandbox game directory for trying the modules: init_game writes the sample player file,
 * a day counter and empty registry, maint and log files, then gives each program in kPrograms its
 * own folder under "doors/", a symlink to its binary and its own setup function. It ends by adding
 * a registry entry for the kit's test door. add_registry_entry and link_host_file are the helpers
 * that the setup functions share. The registry is emptied before any setup appends to it, so
 * entries appear in setup order. advance_day later raises the day counter in place.
 */
#include "tools/sandbox/sample_game.hpp"

#include <cstdint>
#include <string>

#include "host/day_counter.hpp"
#include "host/player_file.hpp"
#include "host/registry.hpp"
#include "platform/directories.hpp"
#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "tools/sandbox/setup.hpp"

namespace sandbox {

namespace {

// One row of sample data. sample_players copies it field by field into a host::PlayerRecord, and
// the text fields point at string literals.
struct SampleCharacter {
    const char* name;
    int16_t level;
    uint8_t sex;
    uint8_t cls;
    int32_t gold;
    int32_t bank;
    int16_t gems;
    int16_t hit_points;
    int16_t hit_max;
    int32_t experience;
    uint8_t dead;
    const char* weapon;
    const char* armor;
};

// Varied enough to try every module: poor and rich, healthy and hurt, one
// dead (5, as a module that kills writes), and one deleted slot "X". Eamon
// is on no sample team and holds the 50,000 gold that founding one costs.
const SampleCharacter kCharacters[] = {
    {"Aldric the Bold", 13, host::kSexMale, 1, 2500000, 9000000, 40, 410, 450, 9800000, 0, "Death Sword", "Dragon Scale"},
    {"Brenna", 1, host::kSexFemale, 2, 150, 0, 1, 12, 20, 40, 0, "Stick", "Coat"},
    {"Corwin", 2, host::kSexMale, 3, 99, 2400, 3, 30, 35, 620, 0, "Dagger", "Heavy Coat"},
    {"Dahlia", 3, host::kSexFemale, 1, 5000, 1000, 6, 44, 60, 2900, 0, "Short Sword", "Leather Vest"},
    {"X", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "", ""},
    {"Eamon", 5, host::kSexMale, 2, 64000, 15000, 12, 95, 120, 21000, 0, "Long Sword", "Bronze Armour"},
    {"Fiona", 7, host::kSexFemale, 3, 8000, 250000, 18, 0, 210, 98000, 5, "Huge Axe", "Iron Armour"},
    {"Garrick", 10, host::kSexMale, 1, 1200000, 400000, 25, 300, 320, 1650000, 0, "Bastard Sword", "Graphite Armour"},
    {"Hilde", 12, host::kSexFemale, 2, 0, 6000000, 33, 150, 400, 5200000, 0, "Wan's Weapon", "Erdrick's Armour"},
};

// Replaces the whole file with the given lines.
void write_text(const std::string& path, const std::vector<std::string>& lines) { plat::rewrite_lines(path, lines); }

// dir comes from game_path and ends in '/', so plain concatenation forms each file's path. Either
// file being present counts as a game.
bool looks_like_game(const std::string& dir) {
    return plat::file_exists(dir + host::kRegistryFile) || plat::file_exists(dir + host::kPlayerFile);
}

}  // namespace

// Appends to the registry rather than rewriting it, so repeated calls stack entries in call order.
void add_registry_entry(const ProgramSetup& setup, const std::vector<std::string>& entry) {
    plat::TextWriter file;
    file.append(setup.in_game_dir(host::kRegistryFile));
    for (const std::string& line : entry) file.write_line(line);
    file.close();
}

void link_host_file(const ProgramSetup& setup, std::string_view host_file, std::string_view name) {
    // The folder is game_dir + "doors/<program>/", two levels below the game.
    int rc = plat::make_symlink("../../" + std::string(host_file), setup.in_program_dir(name));
    // A failed link is handed to plat::run_error with its code instead of being returned to the
    // caller.
    if (rc != 0) plat::run_error(rc);
}

// Gives one record per kCharacters row in the same order, so a row's index is its record number:
// Aldric is 0, "X" is 4 and Hilde is 8, the numbers the setups use.
std::vector<host::PlayerRecord> sample_players() {
    std::vector<host::PlayerRecord> players;
    for (const SampleCharacter& c : kCharacters) {
        host::PlayerRecord p;
        p.set_name(c.name);
        p.set_level(c.level);
        p.set_sex(c.sex);
        p.set_player_class(c.cls);
        p.set_gold(c.gold);
        p.set_bank(c.bank);
        p.set_gems(c.gems);
        p.set_hit_points(c.hit_points);
        p.set_hit_max(c.hit_max);
        p.set_experience(c.experience);
        p.set_dead(c.dead);
        p.set_weapon_name(c.weapon);
        p.set_armor_name(c.armor);
        // The derived stats go only to slots that are in use. For Aldric (level 13) this gives
        // fights 23, strength 127, defense 96, charm 3+13%5=6, wins 1, kills 39, lays 6 and 39
        // skill uses.
        if (!p.is_empty_slot()) {
            p.set_fights_left(static_cast<int16_t>(10 + c.level));
            p.set_strength(static_cast<int16_t>(10 + c.level * 9));
            p.set_defense(static_cast<int16_t>(5 + c.level * 7));
            p.set_charm(static_cast<int16_t>(3 + c.level % 5));
            p.set_wins(static_cast<int16_t>(c.level / 12));
            p.set_kills(static_cast<int16_t>(c.level * 3));
            p.set_lays(static_cast<int16_t>(c.level / 2));
            // Skill uses are set only for the character's own class.
            p.set_skill_uses(c.cls, static_cast<uint8_t>(c.level * 3));
        }
        players.push_back(p);
    }
    return players;
}

// Gives an absolute path with a trailing '/', so file names can be appended directly: "game"
// becomes "<cwd>/game/".
std::string game_path(std::string_view dir) {
    std::string path = plat::absolute_path(dir);
    if (path.back() != '/') path += '/';
    return path;
}

InitResult init_game(std::string_view dir, std::string_view bin_dir, bool force, std::string& message) {
    const std::string game = game_path(dir);
    // A directory with files must look like a game, and even then it is replaced only with force.
    // In that case the whole tree is removed before it is created again.
    if (!plat::directory_is_empty(game)) {
        if (!looks_like_game(game)) {
            message = game + " holds other files; give an empty or new directory.";
            return InitResult::not_a_game;
        }
        if (!force) {
            message = game + " already holds a game; --force replaces it.";
            return InitResult::exists;
        }
        if (!plat::remove_tree(game)) {
            message = "Could not clear " + game + ".";
            return InitResult::failed;
        }
    }
    if (!plat::make_directories(game)) {
        message = "Could not create " + game + ".";
        return InitResult::failed;
    }

    std::string players;
    // The records are written back to back in sample order, so each record's position in the file
    // matches its record number.
    for (const host::PlayerRecord& p : sample_players()) players.append(p.bytes.begin(), p.bytes.end());
    plat::rewrite_file(game + host::kPlayerFile, players);
    // The day starts at 1, and advance_day counts up from there.
    write_text(game + host::kDayCounterFile, {"1"});
    // The registry is emptied here because the setups and the doortest entry below only append to
    // it.
    plat::rewrite_file(game + host::kRegistryFile, "");
    plat::rewrite_file(game + host::kMaintFile, "");
    plat::rewrite_file(game + "lognow.txt", "");

    using SetupFn = void (*)(const ProgramSetup&);
    // Paired with kPrograms by position: setups[i] configures kPrograms[i].
    const SetupFn setups[] = {setup_kelvane, setup_orvtime, setup_runelot, setup_lottery, setup_grumbold};
    for (size_t i = 0; i < std::size(kPrograms); ++i) {
        // Each program gets the folder "<game>doors/<name>/" and a file name equal to its name.
        ProgramSetup setup{game, {game + "doors/" + kPrograms[i] + "/", kPrograms[i]}};
        if (!plat::make_directories(setup.program.dir)) {
            message = "Could not create " + setup.program.dir + ".";
            return InitResult::failed;
        }
        // bin_dir is joined to the name directly, so it must end in '/', as "/bin/" does in the
        // tests.
        int rc = plat::make_symlink(std::string(bin_dir) + kPrograms[i], setup.program.dir + kPrograms[i]);
        if (rc != 0) {
            message = "Could not link " + setup.program.dir + kPrograms[i] + ".";
            return InitResult::failed;
        }
        // Runs only after the folder and the binary link exist, since setups write into the folder
        // and link from it.
        setups[i](setup);
    }

    // The kit's test door, for checking that a node hands its caller over.
    ProgramSetup doortest{game, {std::string(bin_dir), "doortest"}};
    // The doortest entry points at bin_dir itself, with no folder or link in the game. Appended
    // after the loop, it is listed after every program.
    add_registry_entry(doortest, {doortest.program.dir + "doortest -Dinfo.*", "`7Door kit test"});

    message = "Created a sample game in " + game + ".";
    return InitResult::created;
}

bool advance_day(std::string_view dir, std::string& message) {
    const std::string path = game_path(dir) + host::kDayCounterFile;
    std::optional<int32_t> day = host::read_day_number(path);
    // With no day to read, nothing is written and false is returned.
    if (!day) {
        message = path + " does not exist.";
        return false;
    }
    // For example, day 1 becomes 2 and the message reads "Day 2.".
    int32_t next = *day + 1;
    // Only the first line is the counter; the rest of the file stays.
    std::vector<std::string> lines = plat::read_lines(path);
    // An empty file still gets a first line to hold the counter.
    if (lines.empty()) lines.emplace_back();
    lines[0] = std::to_string(next);
    write_text(path, lines);
    message = "Day " + std::to_string(next) + ".";
    return true;
}

}  // namespace sandbox
