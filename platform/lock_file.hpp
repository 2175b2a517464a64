// Lock files: a guard some programs put around the shared files between
// nodes.
//
// The lock for a file P is a second file named like P with its last
// character replaced by "X" (player.dat -> player.daX); its presence means
// "taken". It is created atomically (create-if-absent), so two nodes can
// never both hold it. A taker that finds it present waits in 50 ms steps;
// from the 9th wait on it deletes the lock if its owner is gone (a crashed
// node's lock). While a process holds a lock it keeps the lock file
// open, which is how a waiter tells a live owner from a dead one: a live
// owner's lock is never broken, so the 9th-wait break cannot put two nodes
// inside one lock. Waits go through plat::sleep_ms.
//
// The whole wait is bounded: a lock not taken within ten seconds (its live
// owner never lets go, or the lock path is a directory or a file this
// process can neither open nor delete) ends the program with run-time error
// 5 after telling the caller (notice.hpp) and ERROR.LOG which file stayed
// locked; asking for that lock again in the same process fails at once.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/files.hpp"

namespace plat {

// What the process knows of its lock files (process_seam.hpp swaps it).
struct LockRegistry {
    // The locks held, by lock file name, each kept open for writing while
    // denying writes to others. That open is what tells a live owner from
    // a dead one: it vanishes with the process that held it.
    std::map<std::string, FileHandle> held;
    // Locks given up on, by absolute path: asked for again (by an exit
    // routine), they fail at once instead of waiting the whole time once
    // more.
    std::set<std::string> given_up;
};

// The registry in use.
LockRegistry& lock_registry();

// path with its last character replaced by "X". An existing guarded file
// lends its on-disk spelling (PLAYER.DAT on disk gives PLAYER.DAX for any
// spelling of the name), so every node names the same lock file.
std::string lock_file_name(std::string_view path);

// Takes the lock for path. With must_exist, a missing path is fatal: the
// local console (notice.hpp) shows path + " does not exist!", "error.log" is created anew
// holding path + " Did Not Exist!", and the program ends with exit code 0.
// A lock file that cannot be created for another reason than being present
// is a run-time error.
void lock_file(std::string_view path, bool must_exist);

// Releases the lock: deletes the lock file if it exists.
void unlock_file(std::string_view path);

// Holds the lock for path while it lives: lock_file on construction,
// unlock_file on destruction, so a run-time error or halt between the two
// does not leave the lock behind for the next taker to wait out.
class FileLock {
public:
    FileLock(std::string_view path, bool must_exist) : path_(path) { lock_file(path_, must_exist); }
    ~FileLock() { unlock_file(path_); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    std::string path_;
};

}  // namespace plat
