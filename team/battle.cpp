// "A": a team battle. The available members of both teams are paired off,
// the caller first; each pair fights a duel to the death from full hit
// points. The caller steers his own duel, the others are only reported.
// Both fighters' records are written right after each duel, taken afresh
// from the player file under its lock with only the duel's changes applied;
// the caller's own record is the in-memory one. A fallen caller ends the
// visit.
#include <algorithm>
#include <cstdlib>

#include "common/colour_writers.hpp"
#include "common/text_helpers.hpp"
#include "host/news.hpp"
#include "kit/door_input.hpp"
#include "kit/door_output.hpp"
#include "platform/halt.hpp"
#include "platform/lock_file.hpp"
#include "team/duel.hpp"
#include "team/screens.hpp"
#include "team/team_files.hpp"

namespace kelvane {

namespace {

// add_news cuts each news line to this many characters.
constexpr size_t kNewsLineMax = 79;
constexpr int kListPageTeams = 20;

using Flags = std::array<bool, kPlayerSlots>;

// Both fields are slot indices into s.players: a member of the caller's team and the enemy member
// he fights.
struct Pair {
    int own;
    int enemy;
};

// Reads the team file under its lock, which is released before any output, then prints every team
// but the caller's own with its 1-based file position, the number ChooseEnemyTeam accepts; the
// paging count includes the skipped team, and a waiting key stops the list.
void list_other_teams(const KelvaneState& s) {
    kit::door_write_line();
    std::vector<TeamRecord> teams;
    {
        plat::FileLock lock(s.team_file(), false);
        teams = read_teams(s);
    }
    for (size_t n = 1; n <= teams.size() && !kit::door_key_waiting(); ++n) {
        if (teams[n - 1].name == s.team.name) continue;
        common::write_line_codes("  `0" + right_aligned(std::to_string(n), 3) + " `2" + teams[n - 1].name);
        if (n % kListPageTeams == 0) {
            common::more_prompt();
            kit::door_write_line();
        }
    }
}

// A member of team who may be paired: not placed in a pair yet, alive, not
// in the game now (the caller himself, on his own side, is in the game),
// and a player of the player file.
bool eligible(const KelvaneState& s, const TeamRecord& team, const Flags& matched, int i, bool own_side) {
    // The bound on player_count keeps the players lookup below within the loaded records.
    if (!team.is_member(i) || matched[static_cast<size_t>(i)] || i >= s.player_count) return false;
    const host::PlayerRecord& r = s.players[static_cast<size_t>(i)];
    if (r.is_empty_slot() || r.dead() != 0) return false;
    if (i == s.p) return own_side;
    return r.online() == 0;
}

// The next member after slot `after` who may be paired, or -1.
int next_eligible(const KelvaneState& s, const TeamRecord& team, const Flags& matched, int after, bool own_side) {
    // The caller's slot is skipped here; form_pairs places him only on its first pass.
    for (int i = after + 1; i < kPlayerSlots; ++i)
        if (i != s.p && eligible(s, team, matched, i, own_side)) return i;
    return -1;
}

int32_t clamp_experience(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The matched flags persist across rounds: a winner's flag is cleared after his duel, while a
// loser's stays set, so he is never paired again.
class Battle {
public:
    Battle(KelvaneState& s, TeamRecord enemy) : s_(s), enemy_(std::move(enemy)) {}

    void fight() {
        add_news("  `%" + s_.team.name + " `2has initiated a team fight against `0" + enemy_.name + "`2!");
        kit::door_clear_screen();
        common::write_line_codes("                   `%Enemy Matchups!");
        kit::door_write_line();
        for (;;) {
            bool own_out = false;
            bool enemy_out = false;
            std::vector<Pair> pairs = form_pairs(own_out, enemy_out);
            for (const Pair& pair : pairs) duel(pair);
            // Winners are free again for another round while enemies are
            // left; a round that pairs nobody ends the battle.
            if (!(own_out && !enemy_out) || pairs.empty()) break;
        }
        // The battle's news is appended once at the end; if the caller falls, initiator_fell
        // appends it instead before halting.
        host::append_news(host::kNewsFile, news_);
    }

private:
    // Both cursors restart at -1 each round, so winners freed in the previous round are found
    // again; each side is scanned upward by slot number.
    std::vector<Pair> form_pairs(bool& own_out, bool& enemy_out) {
        std::vector<Pair> pairs;
        int own_cursor = -1;
        int enemy_cursor = -1;
        bool first = true;
        for (;;) {
            int own = -1;
            // The caller leads only on the first pass of a round and only if eligible.
            if (first && eligible(s_, s_.team, own_matched_, s_.p, true)) own = s_.p;
            else own = own_cursor = next_eligible(s_, s_.team, own_matched_, own_cursor, true);
            first = false;
            if (own < 0) {
                own_out = true;
                // The own side ran out first; enemy_out records whether any enemy is still free,
                // which decides in fight whether another round follows.
                enemy_out = next_eligible(s_, enemy_, enemy_matched_, -1, false) < 0;
                return pairs;
            }
            own_matched_[static_cast<size_t>(own)] = true;
            int enemy = next_eligible(s_, enemy_, enemy_matched_, enemy_cursor, false);
            if (enemy < 0) {
                // The own member marked just above stays marked, so he is not offered again in
                // this battle.
                enemy_out = true;
                return pairs;
            }
            enemy_cursor = enemy;
            enemy_matched_[static_cast<size_t>(enemy)] = true;
            common::write_line_codes("  `0" + name(own) + " `2lines up with `0" + name(enemy) + "`2...");
            pairs.push_back({own, enemy});
        }
    }

    void duel(const Pair& pair) {
        const bool callers = pair.own == s_.p;
        kit::door_clear_screen();
        if (callers) {
            kit::door_clear_screen();
            common::write_line_codes("  `2You look over, and square off against `0" + name(pair.enemy));
            common::more_prompt();
        } else {
            common::write_line_codes("  `0" + name(pair.own) + " `2squares off against `0" + name(pair.enemy));
        }
        // Every duel starts from full hit points.
        Fighter own{name(pair.own), player(pair.own).strength(), player(pair.own).hit_max()};
        Fighter enemy{name(pair.enemy), player(pair.enemy).strength(), player(pair.enemy).hit_max()};
        // Only the caller's duel passes a message; all the others pass an empty optional.
        std::optional<std::string_view> steered;
        if (callers) steered = "  `2RUN???  You can't run from a rumble!";
        // A true result means the caller's side won.
        if (FightDuel(own, enemy, steered))
            own_won(pair, callers);
        else
            enemy_won(pair, callers);
    }

    void own_won(const Pair& pair, bool callers) {
        const std::string own = name(pair.own);
        const std::string enemy = name(pair.enemy);
        if (callers)
            common::write_line_codes("  `0You have defeated `%" + enemy + "`0!");
        else
            common::write_line_codes("  `0" + own + "`2 has defeated `%" + enemy + "`0!");
        kit::door_write_line();
        // The winner is free for the next round; the loser's enemy flag stays set.
        own_matched_[static_cast<size_t>(pair.own)] = false;
        int64_t gain = 0;
        int64_t loss = 0;
        {
            // Both records are read afresh and written back before the lock is released, so
            // changes made on other nodes are kept.
            plat::FileLock lock(s_.player_file(), true);
            host::PlayerRecord& loser = FreshPlayer(s_, pair.enemy);
            host::PlayerRecord& winner = FreshPlayer(s_, pair.own);
            int64_t e = loser.experience();
            int64_t w = winner.experience();
            // Computed from the loser's experience e: with e = 1000, gain = 500 + 100 = 600 and
            // loss = 100, leaving the loser at 900; with e = -1000, gain = 500 - 100 = 400.
            gain = std::llabs(e / 2) + e / 10;
            loss = std::llabs(e / 10);
            loser.set_experience(clamp_experience(e - loss));
            loser.set_dead(host::kDeadKilled);
            // The winner is credited only if the loser still has positive experience and the sum
            // stays within kMostExperience, yet the mail and the screen still report the gain.
            if (e - loss > 0 && w + gain <= kMostExperience) winner.set_experience(clamp_experience(w + gain));
            StorePlayer(s_, pair.enemy);
            StorePlayer(s_, pair.own);
        }
        MailAttackResult(static_cast<uint8_t>(pair.own), enemy, enemy_.name, gain, true);
        MailAttackResult(static_cast<uint8_t>(pair.enemy), own, s_.team.name, loss, false);
        // The absolute value is shown, so a negative gain appears as a positive number.
        std::string amount = "`%" + common::format_commas(std::llabs(gain)) + " `0experience!";
        if (callers)
            common::write_line_codes("  `0You receive " + amount);
        else
            common::write_line_codes("  `0" + own + "`2 received " + amount);
        kit::door_write_line();
        add_news("  `5" + own + " `2(`0" + s_.team.name + "`2) has killed `5" + enemy + "`2!");
        common::more_prompt();
    }

    void enemy_won(const Pair& pair, bool callers) {
        const std::string own = name(pair.own);
        const std::string enemy = name(pair.enemy);
        if (callers)
            common::write_line_codes("  `0You have been defeated by `%" + enemy + "`0!");
        else
            common::write_line_codes("  `0" + own + "`2 has been defeated by `%" + enemy + "`0!");
        kit::door_write_line();
        int64_t gain = 0;
        int64_t loss = 0;
        {
            plat::FileLock lock(s_.player_file(), true);
            host::PlayerRecord& winner = FreshPlayer(s_, pair.enemy);
            host::PlayerRecord& loser = FreshPlayer(s_, pair.own);
            int64_t w = loser.experience();
            loss = w / 10;
            // No absolute values and no cap here: with w = 1000 the enemy winner gains 600 and the
            // caller's member loses 100; the sum is only clamped to int32.
            gain = w / 2 + w / 10;
            winner.set_experience(clamp_experience(winner.experience() + gain));
            loser.set_experience(clamp_experience(w - loss));
            loser.set_dead(host::kDeadKilled);
            StorePlayer(s_, pair.enemy);
            StorePlayer(s_, pair.own);
        }
        std::string amount = "`%" + common::format_commas(std::llabs(loss)) + " `0experience!";
        if (callers)
            common::write_line_codes("  `0You lost " + amount);
        else
            common::write_line_codes("  `0" + own + "`2 lost " + amount);
        MailAttackResult(static_cast<uint8_t>(pair.own), enemy, enemy_.name, std::llabs(loss), false);
        MailAttackResult(static_cast<uint8_t>(pair.enemy), own, s_.team.name, gain, true);
        kit::door_write_line();
        add_news("  `5" + enemy + " `2(`0" + enemy_.name + "`2) has killed `5" + own + "`2!");
        // A fallen caller halts here, so his enemy's flag is not reset and no more duels follow.
        if (callers) initiator_fell();
        // The enemy winner is free again for the next round; the own loser stays marked.
        enemy_matched_[static_cast<size_t>(pair.enemy)] = false;
        common::more_prompt();
    }

    // Appends the collected news, marks the caller offline and killed in the in-memory record,
    // then halts the program; the call never returns.
    [[noreturn]] void initiator_fell() {
        kit::door_write_line();
        common::write_line_codes("  `2Abort!  Iniatator is dead!");
        host::append_news(host::kNewsFile, news_);
        host::PlayerRecord& me = s_.caller();
        me.set_online(0);
        me.set_dead(host::kDeadKilled);
        common::more_prompt();
        kit::door_write_line();
        common::write_line_codes("  `2  RETURNING TO THE MUNDANE WORLD...");
        plat::halt(0);
    }

    void add_news(const std::string& line) { news_.push_back(line.substr(0, kNewsLineMax)); }
    const host::PlayerRecord& player(int i) const { return s_.players[static_cast<size_t>(i)]; }
    std::string name(int i) const { return player(i).name(); }

    KelvaneState& s_;
    const TeamRecord enemy_;
    Flags own_matched_{};
    Flags enemy_matched_{};
    std::vector<std::string> news_;
};

}  // namespace

// Asks until the caller quits or picks a team the refused callback accepts; the team file is read
// afresh under its lock for each answer.
std::optional<TeamRecord> ChooseEnemyTeam(const KelvaneState& s,
                                          const std::function<bool(const TeamRecord&)>& refused) {
    for (;;) {
        kit::door_write_line();
        common::write_codes("`2Which team (Q to Quit, ? to List)?`% ");
        std::string answer = read_line();
        // An empty answer quits, as does Q.
        if (answer.empty() || answer[0] == 'Q' || answer[0] == 'q') return std::nullopt;
        if (answer[0] == '?') {
            list_other_teams(s);
            continue;
        }
        std::optional<TeamRecord> chosen;
        {
            plat::FileLock lock(s.team_file(), false);
            std::vector<TeamRecord> teams = read_teams(s);
            // A number outside 1..teams.size() leaves chosen empty, and the prompt simply repeats.
            if (std::optional<int> n = listed_number(answer, teams.size()))
                chosen = teams[static_cast<size_t>(*n - 1)];
        }
        if (chosen && !refused(*chosen)) return chosen;
    }
}

void TeamBattle(KelvaneState& s) {
    if (!s.on_team) {
        say_and_pause("  `2Join a Team First!");
        return;
    }
    kit::door_clear_screen();
    kit::door_write_line();
    kit::door_write_line();
    common::write_line_codes("`%    Team Attacks");
    common::write_line_codes("  `0-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-");
    common::write_line_codes("  `2Your team mates sharpen their blades and pace the hall of the team house,");
    common::write_line_codes("  `2itching to spill the blood of a rival team.");
    kit::door_write_line();
    common::write_line_codes("        `2(`5A`2)ttack Another Team");
    kit::door_write_line();
    common::write_line_codes("        `2(`5R`2)eturn to Team Menu");
    kit::door_write_line();
    command_prompt(s);
    // Any key but A returns to the team menu.
    if (echoed_key() != 'A') return;

    // Who is alive and who is in the game now, not when the visit began.
    RefreshPlayers(s);
    std::optional<TeamRecord> enemy = ChooseEnemyTeam(s, [&](const TeamRecord& team) {
        if (team.name == s.team.name) {
            say_and_pause("  `2You can't attack yourself!");
            return true;
        }
        // With all flags clear, this asks whether any member of that team could be paired at all.
        if (next_eligible(s, team, Flags{}, -1, false) < 0) {
            say_and_pause("  `2Everyone on that team is dead or hiding (online now)!");
            return true;
        }
        kit::door_write_line();
        common::write_codes("`2Are you sure you want to attack `0" + team.name + "`2? [`5N`2]:`% ");
        // Anything but a yes refuses the team and asks again.
        return !answered_yes();
    });
    if (enemy) Battle(s, *enemy).fight();
}

}  // namespace kelvane
