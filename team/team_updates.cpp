// Notices between nodes: "tup" + count + "." + node in the working
// directory. Posting, applying and deleting them all hold the team file's
// lock, so two nodes marking one notice seen cannot undo each other's mark
// (which would apply it twice) and no node reads a notice half written.
#include "platform/files.hpp"
#include "platform/lock_file.hpp"
#include "platform/paths.hpp"
#include "team/team_files.hpp"

namespace kelvane {

namespace {

constexpr char kAllNotices[] = "tup*.*";

struct Pending {
    std::string file;
    TeamUpdate update;
};

// The notice in file, or nothing when it is gone or not whole.
bool read_notice(const std::string& file, TeamUpdate& update) {
    if (!plat::file_exists(file)) return false;
    plat::RecordFile notice(kTeamUpdateSize);
    open_retried(notice, file, plat::Access::read);
    if (notice.record_count() < 1) {
        notice.close();
        return false;
    }
    std::array<uint8_t, kTeamUpdateSize> bytes{};
    notice.read(bytes);
    notice.close();
    update = decode_update(bytes);
    return true;
}

void write_notice(const std::string& file, const TeamUpdate& update) {
    plat::RecordFile notice(kTeamUpdateSize);
    notice.create(file);
    notice.write(encode_update(update));
    notice.close();
}

// A leave notice naming a player who has not seen it: the leader kicked
// him off. It outlives its writer's visit until he has seen it, so a
// member who is in the module when he is kicked always learns of it.
bool unseen_kick(const TeamUpdate& u) {
    return u.kind == kUpdateLeft && u.player < kPlayerSlots && u.seen[u.player] == 0;
}

// A join or leave is in the file already: the copy and what it was read
// as both follow. A treasury move shows in the copy only (the file's
// treasury is always the one written back). A leave naming the caller
// takes him off the team, unless the file lists him again (he rejoined).
void apply(KelvaneState& s, const TeamUpdate& u, bool file_lists_caller) {
    switch (u.kind) {
        case kUpdateJoined:
        case kUpdateLeft:
            if (u.player >= kPlayerSlots) break;
            if (u.player == s.p) {
                if (u.kind == kUpdateLeft && !file_lists_caller) {
                    s.on_team = false;
                    s.is_leader = false;
                }
                break;
            }
            s.team.members[u.player] = s.team_base.members[u.player] = u.kind == kUpdateJoined ? 1 : 0;
            break;
        case kUpdateDeposit: s.team.treasury += u.amount; break;
        case kUpdateWithdrawal: s.team.treasury -= u.amount; break;
        default: break;
    }
}

// The notices the caller has not seen yet. Requires the team file's lock.
std::vector<Pending> unseen_notices(const KelvaneState& s) {
    std::vector<Pending> pending;
    for (const std::string& file : plat::find_files("", kAllNotices)) {
        Pending n{file, {}};
        if (read_notice(file, n.update) && n.update.seen[s.p] == 0) pending.push_back(std::move(n));
    }
    return pending;
}

void mark_seen(const KelvaneState& s, Pending& n) {
    n.update.seen[s.p] = 1;
    write_notice(n.file, n.update);
}

void post_notice_locked(KelvaneState& s, uint8_t kind, uint8_t player, int32_t amount) {
    // A kick notice an earlier visit on this node left behind keeps its name.
    std::string name;
    do name = "tup" + std::to_string(++s.update_count) + "." + s.node;
    while (plat::file_exists(name));
    TeamUpdate u;
    u.kind = kind;
    u.player = player;
    u.amount = amount;
    u.on_team = s.on_team ? 1 : 0;
    u.team = static_cast<uint8_t>(s.team_no);
    u.seen[s.p] = 1;
    write_notice(name, u);
}

}  // namespace

void PostUpdateLocked(KelvaneState& s, uint8_t kind, int32_t amount) { post_notice_locked(s, kind, s.p, amount); }

void PostLeaveLocked(KelvaneState& s, uint8_t player) { post_notice_locked(s, kUpdateLeft, player, 0); }

void PostUpdate(KelvaneState& s, uint8_t kind, int32_t amount) {
    plat::FileLock lock(s.team_file(), false);
    PostUpdateLocked(s, kind, amount);
}

void ApplyUpdates(KelvaneState& s) {
    // Most key presses find no notice at all: no lock for them.
    if (plat::find_files("", kAllNotices).empty()) return;
    plat::FileLock lock(s.team_file(), false);
    std::vector<Pending> pending = unseen_notices(s);
    if (pending.empty()) return;
    // Teams may have been renumbered since the caller's team was last
    // found: find it again before comparing numbers. A team that is gone
    // takes no notice.
    int index = s.on_team ? LocateTeam(s) : -1;
    bool file_lists_caller = index >= 0 && read_team_record(s, index)[team_offset::members + s.p] != 0;
    for (Pending& n : pending) {
        if (index >= 0 && n.update.team == s.team_no) apply(s, n.update, file_lists_caller);
        mark_seen(s, n);
    }
    // A kick posted before the teams were renumbered carries the team's old
    // number; the file's member list decides.
    if (index >= 0 && !file_lists_caller) {
        s.on_team = false;
        s.is_leader = false;
    }
}

void PassOverUpdatesLocked(KelvaneState& s) {
    for (Pending& n : unseen_notices(s)) mark_seen(s, n);
}

// Deletes this node's own notices, seen by the others or not, except a
// kick its member has not seen yet.
void delete_own_notices(const KelvaneState& s) {
    plat::FileLock lock(s.team_file(), false);
    // Matched by hand rather than by the pattern "tup*." + node, so a node
    // text holding wildcard characters cannot reach other nodes' notices.
    for (const std::string& file : plat::find_files("", kAllNotices)) {
        size_t dot = file.rfind('.');
        if (dot == std::string::npos || !plat::same_name(file.substr(dot + 1), s.node)) continue;
        TeamUpdate u;
        if (read_notice(file, u) && unseen_kick(u)) continue;
        plat::delete_file_if_possible(file);
    }
}

}  // namespace kelvane
