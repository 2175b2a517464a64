// The caller's screens of the team module and the helpers they share.
// Each screen is a plain procedure over the visit's state that returns to
// the menu that called it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/player_record.hpp"
#include "team/kelvane_state.hpp"

namespace kelvane {

// ---- menus (menus.cpp)

// The first screen; it ends only by ending the program.
[[noreturn]] void TeamOptionsMenu(KelvaneState& s);
void ManagementMenu(KelvaneState& s);
void ActionMenu(KelvaneState& s);

// ---- screens

// The statistics screen of a player; team_name as the team line shows it.
void ShowStats(const host::PlayerRecord& player, std::string_view team_name);
// "V": the caller's own statistics.
void ViewOwnStats(KelvaneState& s);
// "Y": the team treasury.
void TeamTreasury(KelvaneState& s);
// "B": the bank.
void Bank(KelvaneState& s);

// Team management (one file each).
// "C": found a team for 50,000 gold.
void CreateTeam(KelvaneState& s);
// "J": join a team with its password.
void JoinTeam(KelvaneState& s);
// "E": leave the team; the last member's leave deletes it.
void ExitTeam(KelvaneState& s);
// "K": the leader kicks a member off the team.
void KickOffTeam(KelvaneState& s);
// "L": the caller's team mates and their statistics.
void ListTeamMates(KelvaneState& s);
// "D": every team's members, or the ranking of all teams.
void DisplayTeams(KelvaneState& s);
// "P": the leader changes the join password.
void ChangePassword(KelvaneState& s);

// Team messages and notifications (team_message.cpp, team_mail.cpp).
// "S": a message of up to 20 lines to every member of the caller's team.
void SendTeamMessage(KelvaneState& s);
// Tells victim that the caller (the leader) kicked him off the team.
void MailKickNotice(const KelvaneState& s, uint8_t victim);
// Tells recipient how his duel of a team battle against opponent_name of
// opponent_team ended, and the experience he gained (won) or lost.
void MailAttackResult(uint8_t recipient, std::string_view opponent_name, std::string_view opponent_team,
                      int64_t experience, bool won);

// Team battles and house invasions (battle.cpp, invasion.cpp).
// "A": a team battle against another team; a fallen caller ends the visit
// (exit code 0).
void TeamBattle(KelvaneState& s);
// "I": a house invasion, once a day; a caller killed there ends the visit
// (exit code 255).
void HouseInvasion(KelvaneState& s);
// The team question of the battle and the invasion: "?" lists the other
// teams, a number names a team of the team file as it is now. Returns the
// team's record as read then, or nothing when the caller quits. refused
// shows why a team cannot be taken (or asks to confirm) and returns true to
// ask again.
std::optional<TeamRecord> ChooseEnemyTeam(const KelvaneState& s,
                                          const std::function<bool(const TeamRecord&)>& refused);
// "D" of the team options menu, not shown: the catapult scene.
void CatapultScene();

// The doorguard, the healers, partying and the team house (one file each).
// "T": buy the team's doorguard dragon and pay for its training.
void DoorguardTraining(KelvaneState& s);
// "R": pay to bring a dead team mate back to life.
void ReviveTeamMate(KelvaneState& s);
// "H": pay the healers for lost hit points.
void Healers(KelvaneState& s);
// "P": one party a day, at the inn, on a date or at the caller's place.
void Partying(KelvaneState& s);
// "G": a room for the night in the team house; staying ends the visit
// (exit code 255) with the caller asleep there.
void GetARoom(KelvaneState& s);

// ---- the member list of the kick and team-mate screens (member_list.cpp)

// Draws the caller's team's members, numbered from 1 in record-number
// order, 20 lines to a page; with mark_leader the member named leader
// carries the leader's mark. Returns the members' record numbers in list
// order (every member, up to 150).
std::vector<uint8_t> ShowMemberList(const KelvaneState& s, bool mark_leader);

// ---- helpers (screen_helpers.cpp)

// The most gold a caller may hold after taking some from a treasury, and
// the most experience a gain may bring a winner to.
inline constexpr int64_t kMostGoldInHand = 2000000000;
inline constexpr int64_t kMostExperience = 2000000000;

// The menus' separator: "`0" + "-=" 38 times + "-".
std::string menu_separator();
// "`0" + "-=" n times + "-": the separators of the other screens.
std::string separator(int n);
// A cleared screen, two blank lines, the title and the rule under it.
void screen_head(std::string_view title, std::string_view rule);
// A key echoed as a line of its own, upper-cased; a control key is echoed
// as an empty line, so nothing a caller types reaches a terminal as a
// control sequence.
void echo_key_line(char key, std::string_view colour = {});
char upper_key(char key);
// An amount typed by the caller (at most 255 characters): a decimal whole
// number; anything below 1 or not a number counts as 0.
int32_t read_amount();
// A blank line, line and the more prompt: how a screen says why it stops.
void say_and_pause(std::string_view line);
// A blank line, "  `2You're not _on_ a team!" and the more prompt.
void not_on_team();
// A blank line, "  `2You're already _on_ a team!" and the more prompt.
void already_on_team();
// True when the caller is on a team and leads it; otherwise a blank line,
// why not ("  `2You're not _on_ a team!" or "  `2You're not the leader of
// this team!") and the more prompt.
bool leads_team(const KelvaneState& s);
// One key, echoed as a line of its own; returned upper-cased.
char echoed_key();
// One key, echoed as a line of its own; true when it is "Y" or "y".
bool answered_yes();
// The prompt of the screens with lettered choices:
// "  `2Your command, `0" + the caller's name + "`2?`% ".
void command_prompt(const KelvaneState& s);
// Reads keys already waiting, so a page is not skipped by keys typed ahead.
void drain_keys();
// A line the caller types (at most 255 characters).
std::string read_line();
// Only the printable bytes of text (32 and up, never 127): what a caller
// types reaches no other caller's screen or mail as a control sequence.
std::string printable(std::string_view text);
// Passwords match without regard to case.
bool same_password(std::string_view a, std::string_view b);
// The number typed in answer, when it is a whole number from 1 to count.
std::optional<int> listed_number(std::string_view answer, size_t count);
// text with blanks in front up to width characters (never cut).
std::string right_aligned(std::string_view text, size_t width);
// Gold of a treasury as a whole number for the screen (a damaged value
// shows as 0).
int64_t whole_gold(double treasury);

}  // namespace kelvane
