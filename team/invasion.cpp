// "I": a house invasion, once a day. At the door the caller may meet the
// other team's doorguard; inside he may murder a sleeper or rob the
// treasury. The invaded team's record is changed only by what the
// invasion did, laid over the record as the team file holds it at the
// moment of writing, so whatever other nodes wrote meanwhile (a deposit, a
// new member) is kept. Gold and gems move debit first: the treasury or
// the victim is written before the caller's record.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "common/colour_writers.hpp"
#include "common/text_helpers.hpp"
#include "host/mail.hpp"
#include "host/news.hpp"
#include "kit/door_input.hpp"
#include "kit/door_output.hpp"
#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "platform/lock_file.hpp"
#include "platform/random.hpp"
#include "team/duel.hpp"
#include "team/screens.hpp"
#include "team/team_files.hpp"
#include "team/team_mail.hpp"

namespace kelvane {

namespace {

constexpr int kDeathExitCode = 255;
constexpr int kMostInvasions = 200;
constexpr int32_t kMostGems = INT16_MAX;

// A sleeper whose record shows him online or dead is no longer asleep in
// the house: he cannot be murdered there, and a node that holds his record
// would write it back over a murder.
bool up_and_about(const host::PlayerRecord& v) { return v.online() != 0 || v.dead() == host::kDeadKilled; }

void invasion_head() {
    kit::door_write_line();
    kit::door_write_line();
    common::write_line_codes("`1  House Invasion...");
    common::write_line_codes("`0-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-");
}

// What the invasion did to the invaded team and has not written yet.
struct HouseChanges {
    bool guard_beaten = false;
    int32_t defense = 0;   // of the caller who beat the doorguard
    int32_t strength = 0;
    // Sleepers no longer asleep in the house: murdered, or found up and
    // about (back in the game since they slept here).
    std::vector<int> out_of_bed;
    double take = 0;       // gold to take out of the treasury
};

class Invasion {
public:
    Invasion(KelvaneState& s, TeamRecord house) : s_(s), house_(std::move(house)) {}

    void run() {
        at_the_door();
        for (;;) {
            kit::door_clear_screen();
            invasion_head();
            common::write_line_codes("`2  You're in!  Now, what to do...");
            kit::door_write_line();
            common::write_line_codes("`2      (`5K`2)ill an Enemy");
            common::write_line_codes("`2      (`5S`2)teal from the Treasury");
            kit::door_write_line();
            common::write_line_codes("`2      (`5R`2)un Away!");
            kit::door_write_line();
            command_prompt(s_);
            char key = upper_key(kit::door_read_key());
            if (key == '\r') key = 'R';
            echo_key_line(key);
            switch (key) {
                case 'K':
                    if (kill_an_enemy()) return;
                    break;
                case 'S':
                    if (steal()) return;
                    break;
                case 'R':
                case 'Q': leave(); return;
                default: break;
            }
        }
    }

private:
    void at_the_door() {
        const std::string slaughtered = "  `0" + me().name() + " `2slaughtered the door guard!";
        if (house_.guard_strength < 1 || house_.guard_endurance < 1) {
            entry_news_ = slaughtered;
            return;
        }
        if (plat::random(8) == 1) {
            common::write_line_codes("  `2Lucky you!  Escaped the doorguard!");
            kit::door_write_line();
            entry_news_ = "  `0" + me().name() + " `2tiptoed past the door guard!";
            return;
        }
        common::write_line_codes("  `2Before you can steal into the house, however, you");
        common::write_line_codes("  chance upon an enormous dragon - the doorguard!");
        kit::door_write_line();
        Fighter caller{me().name(), me().strength(), me().hit_points()};
        Fighter guard{"Doorguard", house_.guard_strength, house_.guard_endurance};
        if (!FightDuel(caller, guard, "  `2You try to run away, but to no avail!")) killed_at_the_door();
        common::write_line_codes("  `0You have defeated `%Doorguard`0!");
        changes_.guard_beaten = true;
        changes_.defense = me().defense();
        changes_.strength = me().strength();
        me().set_hit_points(static_cast<int16_t>(caller.hit_points));
        common::more_prompt();
        entry_news_ = slaughtered;
    }

    [[noreturn]] void killed_at_the_door() {
        common::write_line_codes("  `0You have been defeated by `%Doorguard`0!");
        int32_t loss = me().experience() / 10;
        me().set_experience(me().experience() - loss);
        common::write_line_codes("  `0You lost `%" + common::format_commas(loss) + " `0experience!");
        me().set_dead(host::kDeadKilled);
        me().set_online(0);
        StoreCaller(s_);
        kit::door_write_line();
        common::write_line_codes("  `4Player killed... Aborting invasion...");
        kit::door_write_line();
        common::write_line_codes("`2  RETURNING TO THE MUNDANE WORLD...");
        host::append_news(host::kNewsFile,
                          {"  `5" + me().name() + "`2 attempted to break into the `0" + house_.name + "`2's house!",
                           "  `2However, `5" + me().name() + " `2was killed by the doorguard."},
                          true);
        // The doorguard keeps its values: the invaded team is not written.
        plat::halt(kDeathExitCode);
    }

    // The sleeper in the highest slot, or -1.
    int sleeper() const {
        for (int i = kPlayerSlots - 1; i >= 0; --i)
            if (i != s_.p && i < s_.player_count && house_.is_member(i) && house_.asleep[static_cast<size_t>(i)] != 0)
                return i;
        return -1;
    }

    // The sleeper's record as the player file holds it now shows him up
    // and about.
    bool awake_now(int victim) {
        plat::FileLock lock(s_.player_file(), true);
        return up_and_about(FreshPlayer(s_, victim));
    }

    void left_bed(int victim) {
        house_.asleep[static_cast<size_t>(victim)] = 0;
        changes_.out_of_bed.push_back(victim);
    }

    // True when the invasion is over.
    bool kill_an_enemy() {
        int victim = sleeper();
        while (victim >= 0 && awake_now(victim)) {
            left_bed(victim);
            victim = sleeper();
        }
        kit::door_write_line();
        if (victim < 0) {
            common::write_line_codes("  `2There don't appear to be any people staying in here!");
            common::more_prompt();
            return false;
        }
        const std::string name = s_.players[static_cast<size_t>(victim)].name();
        common::write_line_codes("  `2It appears that `0" + name + " `2is sleeping here.");
        common::write_codes("  `2Kill him? [`5Y`2]:`% ");
        char key = echoed_key();
        kit::door_write_line();
        if (key == 'N') {
            common::write_line_codes("  `2You decide to let `0" + name + " `2live.");
            common::more_prompt();
            return false;
        }
        plat::reseed_random();
        int32_t d = std::abs(me().level() - s_.players[static_cast<size_t>(victim)].level());
        if (plat::random(d) < 2 && plat::random(10) > 2) {
            murder(victim);
            return false;
        }
        return failed_murder(victim);
    }

    struct Loot {
        int32_t gain = 0;  // the victim's experience lost
        int32_t gems = 0;
        bool gained = false;  // the gain was added to the caller's
    };

    // Under the player file's lock, with the victim's record as the file
    // holds it now: the victim's loss is written before the caller's gain.
    // False, and nothing written, when he is up and about.
    bool take_life(int victim, Loot& loot) {
        plat::FileLock lock(s_.player_file(), true);
        host::PlayerRecord& v = FreshPlayer(s_, victim);
        if (up_and_about(v)) return false;
        loot.gain = v.experience() / 2;
        loot.gems = std::clamp<int32_t>(v.gems(), 0, std::max(0, kMostGems - me().gems()));
        v.set_experience(v.experience() - loot.gain);
        v.set_gems(static_cast<int16_t>(v.gems() - loot.gems));
        v.set_dead(host::kDeadKilled);
        loot.gained = static_cast<int64_t>(me().experience()) + loot.gain <= kMostExperience;
        if (loot.gained) me().set_experience(me().experience() + loot.gain);
        me().set_gems(static_cast<int16_t>(me().gems() + loot.gems));
        StorePlayer(s_, victim);
        StorePlayer(s_, s_.p);
        return true;
    }

    void murder(int victim) {
        Loot loot;
        if (!take_life(victim, loot)) {
            // He got up between the question and the blow.
            left_bed(victim);
            write_house();
            common::write_line_codes("  `2There don't appear to be any people staying in here!");
            common::more_prompt();
            return;
        }
        common::write_line_codes("  `2You make the blow quickly, and sharply.");
        kit::door_write_line();
        if (loot.gained) {
            common::write_line_codes("  `2You gain `%" + common::format_commas(loot.gain) + " `2experience!");
            kit::door_write_line();
        }
        common::write_line_codes("  `2You steal `$" + std::to_string(loot.gems) + " `2gems!");
        left_bed(victim);
        mail_victim(victim, {"`.  `%YOU HAVE BEEN MURDERED!", kMailSeparator, invaded_line(),
                             "`.  `0" + me().name() + "`2 has murdered you!",
                             "`.  `2You lose `$" + common::format_commas(loot.gain) + " `2experience!", ""});
        plat::delete_file_if_possible("out." + std::to_string(victim));
        write_house();
        common::more_prompt();
    }

    // True when the caller got away (the invasion is over); a caller who
    // did not ends the visit.
    bool failed_murder(int victim) {
        const std::string name = s_.players[static_cast<size_t>(victim)].name();
        common::write_line_codes("  `0" + name + "`2's eyes flash open, and you realize that you're in trouble!");
        common::write_line_codes("  `0" + name + "`2 reaches under a pillow, and pulls out a dagger...");
        kit::door_write_line();
        plat::reseed_random();
        if (plat::random(2) == 0) {
            common::write_line_codes("  `0" + name + "`2 hurls the dagger into your chest!");
            common::write_line_codes("  `2You stagger back against the wall, clutching at the blade.");
            common::write_line_codes("  `2The room grows cold, and the candlelight fades to a pinprick...");
            common::write_line_codes("  `2...and then there is only darkness.");
            me().set_online(0);
            me().set_dead(host::kDeadKilled);
            mail_victim(victim, {"`.  `%YOU HAVE BEEN ATTACKED!", kMailSeparator, invaded_line(),
                                 "`.  `0" + me().name() + "`2 tried to murdered you, but you were faster!", ""});
            write_house();
            plat::halt(kDeathExitCode);
        }
        common::write_line_codes("  `0" + name + "`2 hurls the dagger into your side!");
        common::write_line_codes("  `2Blood runs down your leg as you pull the blade free.");
        common::write_line_codes("  `2The whole house is stirring now - there is no time to lose.");
        common::write_line_codes("  `2You summon your remaining power, and dash out of the house!");
        me().set_hit_points(1);
        mail_victim(victim, {"`.  `%YOU HAVE BEEN ATTACKED!", kMailSeparator, invaded_line(),
                             "`.  `0" + me().name() + "`2 tried to murdered you, but failed!", ""});
        write_house();
        return true;
    }

    // True when the invasion is over.
    bool steal() {
        kit::door_write_line();
        if (theft_tried_) {
            common::write_line_codes("  `2You probably shouldn't try to steal again!  You might get caught!");
            common::more_prompt();
            write_house();
            return true;
        }
        theft_tried_ = true;
        double share = house_.treasury / 5;
        if (!(share >= 1)) {
            common::write_line_codes("  `2It appears that they have no money to steal!");
            common::more_prompt();
            return false;
        }
        std::string shown = share > static_cast<double>(kMostGoldInHand) ? "2000000000" : common::format_commas(static_cast<int64_t>(share));
        common::write_line_codes("  `2It appears that you can safely steal up to `$" + shown + "`2 gold!");
        common::write_codes("  `2Try it? [`5Y`2]:`% ");
        if (echoed_key() == 'N') return false;
        kit::door_write_line();
        plat::reseed_random();
        if (plat::random(me().level()) > 4) {
            // Never more than keeps the caller's gold at 2,000,000,000.
            double asked = std::min(std::round(share), std::max(0.0, static_cast<double>(kMostGoldInHand - me().gold())));
            changes_.take = asked;
            auto taken = static_cast<int32_t>(write_house());
            if (asked > 0 && taken == 0) {
                // The safe was emptied, or the team gone, since the look.
                common::write_line_codes("  `2It appears that they have no money to steal!");
                common::more_prompt();
                return false;
            }
            common::write_line_codes("  `2You did it!");
            kit::door_write_line();
            house_.treasury -= taken;
            me().set_gold(me().gold() + taken);
            StoreCaller(s_);
            common::write_line_codes("  `2Your gold is now equal to `$" + common::format_commas(me().gold()) +
                                     " `2gold.");
        } else {
            common::write_line_codes("  `2You hear a grunt over in the corner as you approach the safe.");
            kit::door_write_line();
            common::write_line_codes("  `2You decide not to risk it.");
        }
        common::more_prompt();
        return false;
    }

    void leave() {
        write_house();
        host::append_news(host::kNewsFile,
                          {"  `5" + me().name() + "`2 broke into the `0" + house_.name + "`2's house!", entry_news_},
                          true);
    }

    // Lays the changes not yet written over the invaded team's record as
    // the team file holds it now, found again by name. Returns the gold
    // taken out of the treasury: what was asked, as far as the safe holds
    // it. Nothing is written when the team is gone.
    double write_house() {
        HouseChanges c = std::exchange(changes_, HouseChanges{});
        plat::FileLock lock(s_.team_file(), false);
        std::vector<TeamRecord> teams = read_teams(s_);
        auto found = std::find_if(teams.begin(), teams.end(), [&](const TeamRecord& t) { return t.name == house_.name; });
        if (found == teams.end()) return 0;
        TeamRecord& t = *found;
        if (c.guard_beaten && t.guard_strength >= 1 && t.guard_endurance >= 1) {
            t.guard_endurance = static_cast<int16_t>(std::clamp<int32_t>(t.guard_endurance - 10 * c.defense, 1, INT16_MAX));
            t.guard_strength = static_cast<int16_t>(std::clamp<int32_t>(t.guard_strength - 10 * c.strength, 1, INT16_MAX));
        }
        for (int victim : c.out_of_bed) t.asleep[static_cast<size_t>(victim)] = 0;
        double taken = std::min(c.take, std::floor(std::max(0.0, t.treasury)));
        t.treasury -= taken;
        write_team_record(s_, static_cast<int>(found - teams.begin()), encode_team(t));
        return taken;
    }

    std::string invaded_line() const {
        return "`.  `0" + me().name() + "`2 has invaded the `%" + house_.name + " `2house!";
    }

    // Appended in one write without the mail lock; a missing file starts
    // with an empty line.
    void mail_victim(int victim, const std::vector<std::string>& lines) const {
        SendMail(host::mail_file_name(s_.host_dir, victim), lines, MailFirstLine::empty, false);
    }

    host::PlayerRecord& me() { return s_.caller(); }
    const host::PlayerRecord& me() const { return s_.caller(); }

    KelvaneState& s_;
    TeamRecord house_;
    HouseChanges changes_;
    std::string entry_news_;
    bool theft_tried_ = false;
};

}  // namespace

void HouseInvasion(KelvaneState& s) {
    if (!s.on_team) {
        not_on_team();
        return;
    }
    uint8_t& left = s.draw.invasions_left[s.p];
    if (left < 1 || left > kMostInvasions) {
        kit::door_write_line();
        common::write_line_codes("`2  To be on the safe side, you decide you will wait until");
        common::write_line_codes("  tomorrow before attempting to invade another house.");
        common::more_prompt();
        return;
    }
    std::optional<TeamRecord> house = ChooseEnemyTeam(s, [&](const TeamRecord& team) {
        if (team.name != s.team.name) return false;
        say_and_pause("  `2You can't invade your own home, you nincompoop!");
        return true;
    });
    if (!house) return;
    kit::door_clear_screen();
    // The day's invasion is used up now, whatever happens next.
    --left;
    SaveCallerAllowances(s);
    invasion_head();
    plat::reseed_random();
    Invasion(s, *house).run();
}

}  // namespace kelvane
