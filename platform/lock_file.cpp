#include "platform/lock_file.hpp"

#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "platform/notice.hpp"
#include "platform/paths.hpp"

namespace plat {

namespace {

constexpr int kWaitMs = 50;
constexpr int kStaleAfterWaits = 9;
// The longest a taker waits in all: a lock that cannot be taken in that
// time (a live owner that never lets go, a lock path that is a directory or
// a file this process can neither open nor delete) ends the program.
constexpr uint64_t kGiveUpMs = 10000;

std::map<std::string, FileHandle>& held() { return lock_registry().held; }

[[noreturn]] void missing_file(std::string_view path) {
    std::string name(path);
    tell_console(name + " does not exist!");
    TextWriter log;
    if (log.try_create("error.log") == 0) {
        log.write_line(name + " Did Not Exist!");
        log.close();
    }
    halt(0);
}

std::set<std::string>& given_up() { return lock_registry().given_up; }

std::string absolute(const std::string& lock) {
    return !lock.empty() && lock[0] == '/' ? lock : current_dir() + lock;
}

// The end of a wait that took too long: the caller and the local screen are
// told, ERROR.LOG names the lock, and a run-time error (5, access denied)
// ends the program through its exit chain, before anything of what the lock
// guards was written.
[[noreturn]] void stays_locked(std::string_view path, const std::string& lock) {
    if (given_up().insert(absolute(lock)).second) {
        std::string name(path);
        tell_caller("  " + name + " stays locked.  Please try again later.");
        TextWriter log;
        if (log.try_append(kErrorLog) == 0 || log.try_create(kErrorLog) == 0) {
            log.write_line(lock + " Stayed Locked!");
            log.close();
        }
    }
    run_error(rte::access_denied);
}

// Having created the lock file, takes hold of it. Fails when a stale-lock
// breaker got to the file first (it has the file open, or has deleted it,
// or another taker holds its replacement): the lock was not won.
bool take_hold(const std::string& lock) {
    FileHandle hold;
    if (hold.try_open(lock, Access::write, Share::deny_write) != 0) return false;
    held()[lock] = std::move(hold);
    return true;
}

// Deletes a lock whose owner is gone. Nobody holding it is proven by an
// exclusive open, kept while the file is deleted, so a taker that created
// it a moment ago cannot take hold in between. A lock this process holds
// itself (a nested take) is broken too, as a dead owner's would be.
void break_if_stale(const std::string& lock) {
    auto own = held().find(lock);
    if (own != held().end()) {
        delete_file_if_possible(lock);
        held().erase(own);
        return;
    }
    FileHandle probe;
    if (probe.try_open(lock, Access::read, Share::exclusive) != 0) return;
    delete_file_if_possible(lock);
}

}  // namespace

std::string lock_file_name(std::string_view path) {
    // Named after the guarded file as it is on disk, so nodes that spell
    // its name in different letter case still meet at one lock file.
    std::string name = resolve_path(path);
    if (!name.empty()) name.back() = 'X';
    return name;
}

void lock_file(std::string_view path, bool must_exist) {
    if (must_exist && !file_exists(path)) missing_file(path);
    std::string lock = lock_file_name(path);
    if (given_up().count(absolute(lock)) != 0) stays_locked(path, lock);
    const uint64_t start = clock().tick_ms();
    int waits = 0;
    for (;;) {
        int code = try_create_new(lock);
        if (code == 0 && take_hold(lock)) return;
        if (code != 0 && code != rte::file_exists) run_error(code);
        if (clock().tick_ms() - start + kWaitMs > kGiveUpMs) stays_locked(path, lock);
        sleep_ms(kWaitMs);
        // From the 9th wait on: a dead owner's lock is broken whenever it is
        // found, a live owner's never.
        if (++waits >= kStaleAfterWaits) break_if_stale(lock);
    }
}

void unlock_file(std::string_view path) {
    std::string lock = lock_file_name(path);
    auto own = held().find(lock);
    // Deleted before the hold is let go: while held, the name can only be
    // this process's file.
    if (file_exists(lock)) delete_file_if_possible(lock);
    if (own != held().end()) held().erase(own);
}

}  // namespace plat
