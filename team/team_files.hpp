// The team module's files: configuration, the team file, the allowance
// table and the day file, the cross-node notices, and the exit routine.
//
// Locks (lock files, platform/lock_file.hpp): the team file's guards every
// read or write of "teamfile.dat" and every notice file; the allowance
// table's guards "teamdraw.dat" and "kvtime.dat". No operation here nests
// one lock inside the same lock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/player_file.hpp"
#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "team/kelvane_state.hpp"

namespace kelvane {

// Opens of the team, player and allowance files are tried this many times
// in a row; after the last failure the file stays closed and its first read
// or write is a run-time error.
inline constexpr int kOpenAttempts = 1000;
void open_retried(plat::RecordFile& file, const std::string& path, plat::Access access);

// The player file's opens are retried the same way. The start-up load and a
// refresh of the whole table hold the file's lock as well; single records
// are read and written without it (a caller that needs it holds it around).
// ---- the player file

inline const host::PlayerFileAccess kPlayerAccess{.retry = {.attempts = kOpenAttempts},
                                                  .read_not_opened = host::WhenNotOpened::go_on_closed,
                                                  .write_not_opened = host::WhenNotOpened::go_on_closed};
inline const host::PlayerFileAccess kLockedPlayerAccess{.lock_file = true,
                                                        .retry = {.attempts = kOpenAttempts},
                                                        .read_not_opened = host::WhenNotOpened::go_on_closed,
                                                        .write_not_opened = host::WhenNotOpened::go_on_closed};

// ---- configuration

// Reads program_dir + "kelvane.cfg" into host_dir and config_extra. When
// the file is missing: "KELVANE.CFG does not exist!" on the local console
// and halt(0).
void LoadConfig(KelvaneState& s);

// ---- start-up

// Deletes a team file of length 0.
void PurgeEmptyTeamFile(const KelvaneState& s);
// Rewrites the team file without the teams that have no member (a file
// left without teams is deleted).
void PurgeEmptyTeams(const KelvaneState& s);
// Takes p from the info file's line 1 (a value outside 0-149 is run-time
// error 201), loads the player file, then, under one hold of the team
// file's lock, purges an empty team file and the teams without members,
// finds the caller's team and passes over the notices posted so far.
void FindCallerTeam(KelvaneState& s, const std::string& info_line1);

// The decimal text of year + month + day.
std::string DayKey(const plat::LocalDate& date);
// The daily withdrawal limit of a level: (1 for odd, 3 for even levels)
// times 10 to the power (level div 2 + 2), at most 2,000,000,000.
int32_t BaseLimit(int level);
inline constexpr int32_t kLimitCap = 2000000000;

// On the first start of a day (or when the table or day file is missing
// or damaged) refills every player's allowances and stores today's key.
void DailyReset(KelvaneState& s);
void LoadDrawTable(KelvaneState& s);

// ---- the team file (these take the team file's lock themselves)

// Every whole record of the team file, in order; empty without a file.
// Requires the team file's lock.
std::vector<TeamBytes> read_team_file(const KelvaneState& s);

// Record index of the team file, read or written whole. Require the team
// file's lock.
TeamBytes read_team_record(const KelvaneState& s, int index);
void write_team_record(const KelvaneState& s, int index, const TeamBytes& bytes);

// Finds the caller's team again by its name and sets team_no; -1 (and
// team_no unchanged) when the team is gone. Requires the team file's lock.
int LocateTeam(KelvaneState& s);

// Removes team record index from the team file; the teams after it move
// down one number. Requires the team file's lock.
void DeleteTeam(const KelvaneState& s, int index);

// Every whole team record of the team file, in order; empty without a
// file. Requires the team file's lock.
std::vector<TeamRecord> read_teams(const KelvaneState& s);

// Writes the caller's team record at once, on the record found again by
// name: the file's record with this node's own unwritten changes laid over
// it (merge_team), then `change` applied. The written record becomes both
// team_base and team (team keeps the treasury it shows). Returns the
// record's index, or -1 (nothing written) when the team or the file is
// gone. The Locked form requires the team file's lock; the other takes it.
int WriteCallerTeamLocked(KelvaneState& s, const std::function<void(TeamRecord&)>& change = {});
int WriteCallerTeam(KelvaneState& s);

// Takes the caller's team afresh from the file's record of it: the file's
// values with this node's unwritten changes kept. A record that no longer
// lists the caller takes him off the team. Requires the team file's lock,
// held since file_record was read, and is followed under that hold by
// PassOverUpdatesLocked: the file already holds every notice's change.
void RefreshCallerTeam(KelvaneState& s, const TeamRecord& file_record);

// Moves amount gold into (kind 3) or out of (kind 4) the caller's team's
// safe: under the team file's lock the record is found by name, its
// treasury changed and written back, and the notice posted. A withdrawal
// larger than the safe in the file holds moves nothing. Returns the amount
// moved; 0 without a notice when the caller is off the team or its record
// is gone.
int32_t MoveTreasury(KelvaneState& s, uint8_t kind, int32_t amount);

// ---- notices

// Writes notice "tup" + count + "." + node for the caller's team, under the
// team file's lock; PostUpdateLocked requires that lock held.
void PostUpdate(KelvaneState& s, uint8_t kind, int32_t amount);
void PostUpdateLocked(KelvaneState& s, uint8_t kind, int32_t amount);
// A notice that player left the caller's team: the caller himself, or a
// member the leader kicked off. Every node applies it as that player's
// leave, the kicked member's own node included. Requires the team file's
// lock.
void PostLeaveLocked(KelvaneState& s, uint8_t player);
// Applies the other nodes' notices for the caller's team to `team` (and
// `team_base`, as the file holds them already) and marks every notice not
// yet seen by the caller as seen. A leave notice naming the caller takes
// him off the team.
void ApplyUpdates(KelvaneState& s);
// Marks every notice not yet seen by the caller as seen without applying
// it: for a copy of the team just taken from the file, which holds every
// change a notice tells of. Requires the team file's lock.
void PassOverUpdatesLocked(KelvaneState& s);

// ---- other players' records (player_table.cpp)

// Takes every player's record but the caller's afresh from the player file,
// under its lock.
void RefreshPlayers(KelvaneState& s);
// The table's record of a player as the file holds it now (read again into
// the table); the caller's own record is the in-memory one. Requires the
// player file's lock, held until StorePlayer has written the change.
host::PlayerRecord& FreshPlayer(KelvaneState& s, int record);
// Writes the table's record of a player (a record beyond the end of the
// player file is not added to it). Requires the player file's lock.
void StorePlayer(const KelvaneState& s, int record);
// Writes the caller's record now, under the player file's lock.
void StoreCaller(const KelvaneState& s);

// The caller's allowances written into the table as it is in the file now
// (the exit routine does this too).
void SaveCallerAllowances(const KelvaneState& s);

// ---- the end of a visit

// The exit routine: deletes this node's notices, writes back what was
// loaded (the caller's player record, team record and allowances), the
// minutes left into the info file, then the exit report.
void SaveOnExit(KelvaneState& s);

}  // namespace kelvane
