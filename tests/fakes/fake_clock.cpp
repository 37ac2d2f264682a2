// SPDX-License-Identifier: MIT
#include "tests/fakes/fake_clock.h"

#include <vector>

namespace {

// now_ms is the only thing that moves; the wall time is worked out as wall_base plus the
// milliseconds since wall_base_ms, so both clocks advance together.
struct fake_clock_state {
    std::uint32_t now_ms = 0;
    wall_time wall_base{2026, 1, 1, 4, 0, 0, 0, 0};   // a Thursday
    std::uint32_t wall_base_ms = 0;
    std::vector<bool (*)()> sources;
    std::uint32_t waits = 0;
};
fake_clock_state fake_clock;

// Days since 1 March of year 0 style civil calendar (proleptic Gregorian).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count to the year before, which puts the leap day at the end of the
    // year.
    y -= m <= 2;
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    auto yoe = static_cast<unsigned>(y - era * 400);
    unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day number of 1 January 1970 counted from 1 March of year 0, so that date
    // gives 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civil_from_days(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    auto doe = static_cast<unsigned>(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

bool any_source_ready() {
    for (auto ready : fake_clock.sources) {
        if (ready()) return true;
    }
    return false;
}

void move_to(std::uint32_t deadline_ms) {
    // The signed difference keeps the order right when the counter wraps: from 0xFFFFFFF0 to 0x10
    // is 32 ahead. A deadline already past never turns the clock back.
    if (static_cast<std::int32_t>(deadline_ms - fake_clock.now_ms) > 0) fake_clock.now_ms = deadline_ms;
}

}   // namespace

void fake_clock_reset() { fake_clock = {}; }
void fake_clock_set_ms(std::uint32_t ms) {
    // The wall clock keeps its reading at the moment of the jump.
    wall_time wall = clock_now();
    fake_clock.now_ms = ms;
    fake_clock_set_wall(wall);
}
void fake_clock_advance_ms(std::uint32_t ms) { fake_clock.now_ms += ms; }
void fake_clock_set_wall(wall_time wall) {
    fake_clock.wall_base = wall;
    fake_clock.wall_base_ms = fake_clock.now_ms;
}
void fake_wait_watch(bool (*ready)()) { fake_clock.sources.push_back(ready); }
std::uint32_t fake_clock_wait_count() { return fake_clock.waits; }

std::uint32_t clock_ms() { return fake_clock.now_ms; }

wall_time clock_now() {
    const wall_time& base = fake_clock.wall_base;
    // Unsigned subtraction gives the right span even if now_ms has wrapped once since the base was
    // set.
    std::int64_t elapsed_ms = static_cast<std::uint32_t>(fake_clock.now_ms - fake_clock.wall_base_ms);
    std::int64_t of_day = ((base.hour * 60 + base.minute) * 60 + base.second) * 1000LL + base.hundredths * 10LL +
                          elapsed_ms;
    // Whole days carry into the date: 23:59:59 plus 2000 ms is 86401000, one day and 1000 ms.
    std::int64_t days = days_from_civil(base.year, base.month, base.day) + of_day / 86400000;
    of_day %= 86400000;
    std::int64_t year;
    unsigned month, day;
    civil_from_days(days, year, month, day);
    wall_time w;
    w.year = static_cast<std::int16_t>(year);
    w.month = static_cast<std::uint8_t>(month);
    w.day = static_cast<std::uint8_t>(day);
    // 11 is 7 + 4: the 7 keeps days before 1970 from going negative and the 4 makes day 0 a
    // Thursday, with Sunday as 0.
    w.weekday = static_cast<std::uint8_t>(((days % 7) + 11) % 7);   // 1 Jan 1970 was a Thursday
    w.hour = static_cast<std::uint8_t>(of_day / 3600000);
    w.minute = static_cast<std::uint8_t>(of_day / 60000 % 60);
    w.second = static_cast<std::uint8_t>(of_day / 1000 % 60);
    w.hundredths = static_cast<std::uint8_t>(of_day / 10 % 100);
    return w;
}

void wait_watch(int, short) {}

// A ready source returns 1 and leaves the time alone; otherwise the clock jumps to the deadline at
// once and the result is 0.
int platform_wait(std::uint32_t deadline_ms) {
    ++fake_clock.waits;
    if (any_source_ready()) return 1;
    move_to(deadline_ms);
    return 0;
}

// Unlike platform_wait(), this asks no source, so waiting input does not cut it short.
void platform_sleep(std::uint32_t deadline_ms) {
    ++fake_clock.waits;
    move_to(deadline_ms);
}
