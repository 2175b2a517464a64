// What a process takes from outside itself that a test stands in for: the
// clock, the random source and the registry of its lock files. Each is
// reached where it is used (plat::clock(), plat::random(), the lock file
// code); a ProcessSeam replaces the three as one object while it lives, so
// a test's "process" starts with its own clock, its own random values and
// no locks, and leaves the real ones behind.
#pragma once

#include "platform/clock.hpp"
#include "platform/lock_file.hpp"
#include "platform/random.hpp"

namespace plat {

class ProcessSeam {
public:
    // random: nullptr leaves the random source as it is (a test may install
    // a script with ScopedRandom before or meanwhile).
    explicit ProcessSeam(Clock& clock, RandomSource* random = nullptr);
    // Puts the system clock, the process's own lock registry and, when one
    // was given, the seeded generator back.
    ~ProcessSeam();
    ProcessSeam(const ProcessSeam&) = delete;
    ProcessSeam& operator=(const ProcessSeam&) = delete;

    LockRegistry& locks() { return locks_; }

private:
    LockRegistry locks_;
    bool random_set_;
};

}  // namespace plat
