// A clock for screen tests in which the caller types on a timetable: time
// moves only while the program sleeps or waits, and a wait that reaches the
// time of the next scheduled keys ends there, with the keys typed.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <utility>

#include "kit/testing/scripted_caller.hpp"
#include "platform/clock.hpp"

namespace kit::testing {

class TimetableClock final : public plat::Clock {
public:
    explicit TimetableClock(ScriptedCaller& caller) : caller_(caller), fake_(caller.clock()) {}

    // Keys typed `after_ms` after the previous entry (or after the start).
    void at(int64_t after_ms, std::string keys) {
        int64_t base = table_.empty() ? 0 : table_.back().first;
        table_.emplace_back(base + after_ms, std::move(keys));
    }
    // Makes this the clock in use; the scripted caller's own clock again
    // when the object goes.
    void install() {
        start_ = fake_.tick_ms();
        plat::set_clock(this);
    }
    ~TimetableClock() override { plat::set_clock(&fake_); }

    // Milliseconds since install().
    int64_t elapsed_ms() const { return static_cast<int64_t>(fake_.tick_ms() - start_); }

    plat::TimeOfDay time_of_day() override { return fake_.time_of_day(); }
    plat::LocalDate date() override { return fake_.date(); }
    uint64_t tick_ms() override { return fake_.tick_ms(); }
    void sleep_ms(int ms) override { fake_.sleep_ms(ms); }
    int wait_readable(std::span<const int> fds, int timeout_ms) override {
        int ready = fake_.wait_readable(fds, 0);
        if (ready > 0 || table_.empty()) return ready > 0 ? ready : fake_.wait_readable(fds, timeout_ms);
        int64_t due = static_cast<int64_t>(start_) + table_.front().first - static_cast<int64_t>(fake_.tick_ms());
        if (timeout_ms >= 0 && due > timeout_ms) return fake_.wait_readable(fds, timeout_ms);
        fake_.advance(due);
        caller_.keys(table_.front().second);
        table_.pop_front();
        return 1;
    }

private:
    ScriptedCaller& caller_;
    plat::FakeClock& fake_;
    std::deque<std::pair<int64_t, std::string>> table_;
    uint64_t start_ = 0;
};

}  // namespace kit::testing
