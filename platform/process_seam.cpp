/*
 * Points the lock registry, clock and optional random source at a ProcessSeam's own while it
 * lives; lock_registry otherwise falls back to a process-wide static.
 */
#include "platform/process_seam.hpp"

namespace plat {

namespace {

LockRegistry* g_locks = nullptr;

}  // namespace

LockRegistry& lock_registry() {
    static LockRegistry own;
    return g_locks != nullptr ? *g_locks : own;
}

ProcessSeam::ProcessSeam(Clock& clock, RandomSource* random) : random_set_(random != nullptr) {
    set_clock(&clock);
    if (random_set_) set_random(random);
    g_locks = &locks_;
}

ProcessSeam::~ProcessSeam() {
    g_locks = nullptr;
    if (random_set_) set_random(nullptr);
    set_clock(nullptr);
}

}  // namespace plat
