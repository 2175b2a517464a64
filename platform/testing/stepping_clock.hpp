// A fake clock for tests that runs a step of the test at each sleep and at
// each wait, so a test can release a lock or a file, or type a key, at an
// exact point of a wait. It keeps its own fake time, or watches another
// fake clock (a scripted caller's) and moves that one.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "platform/clock.hpp"

namespace plat::testing {

class SteppingClock final : public plat::Clock {
public:
    SteppingClock() : fake_(&own_) {}
    explicit SteppingClock(plat::FakeClock& watched) : fake_(&watched) {}

    // Called after each sleep with the number of sleeps so far.
    std::function<void(int sleeps)> on_sleep;
    // Called at the start of each wait for a descriptor (a key, or a delay).
    std::function<void()> on_wait;
    int sleeps = 0;
    int64_t slept_ms = 0;

    plat::TimeOfDay time_of_day() override { return fake_->time_of_day(); }
    plat::LocalDate date() override { return fake_->date(); }
    uint64_t tick_ms() override { return fake_->tick_ms(); }
    void sleep_ms(int ms) override {
        fake_->sleep_ms(ms);
        ++sleeps;
        slept_ms += ms;
        if (on_sleep) on_sleep(sleeps);
    }
    int wait_readable(std::span<const int> fds, int timeout_ms) override {
        if (on_wait) on_wait();
        return fake_->wait_readable(fds, timeout_ms);
    }

private:
    plat::FakeClock own_{{2026, 12, 11}, 0};
    plat::FakeClock* fake_;
};

}  // namespace plat::testing
