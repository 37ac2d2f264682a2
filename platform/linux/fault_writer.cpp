// SPDX-License-Identifier: MIT
// The fault writer on Linux.
#include "platform/fault_writer.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace {

// Days since 1970-01-01 to year, month, day (proleptic Gregorian); plain
// arithmetic, so safe in a signal handler.
void civil_from_days(long days, long& year, unsigned& month, unsigned& day) {
    // Moves day 0 to 1 March of year 0, so a leap day ends its year: 1970-01-01 becomes 719468,
    // era 4, day 135080.
    days += 719468;
    // Division truncates toward zero; the shift by 146096 makes it round down for days before the
    // new origin.
    long era = (days >= 0 ? days : days - 146096) / 146097;
    auto day_of_era = static_cast<unsigned>(days - era * 146097);
    // Takes out the leap days passed so far, so that 365 divides evenly: 135080 gives 369, hence
    // year 1969.
    unsigned year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    year = static_cast<long>(year_of_era) + era * 400;
    unsigned day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    // Months count from March, and five of them span 153 days: day 306 gives 10, which is January
    // 1.
    unsigned mp = (5 * day_of_year + 2) / 153;
    day = day_of_year - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year but belong to the next calendar year, 1970
    // in the example.
    if (month <= 2) ++year;
}

}   // namespace

// Call it before any fault and keep the result; 0, meaning UTC, comes back if the breakdown fails.
long fault_utc_offset() {
    time_t now = time(nullptr);
    tm local{};
    if (localtime_r(&now, &local) == nullptr) return 0;
    return local.tm_gmtoff;
}

// "MM-DD-YY HH:MM", as @SYSDATE@ @SYSTIME@ show them.
void fault_add_local_time(fixed_text& out, long utc_offset_seconds) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    long local = static_cast<long>(now.tv_sec) + utc_offset_seconds;
    // Rounds down so the seconds stay within 0..86399: local -1 is day -1, second 86399.
    long days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
    long seconds = local - days * 86400;
    long year = 0;
    unsigned month = 1, day = 1;
    civil_from_days(days, year, month, day);
    out.add_digits(month, 2);
    out.add("-");
    out.add_digits(day, 2);
    out.add("-");
    out.add_digits(static_cast<unsigned>(((year % 100) + 100) % 100), 2);
    out.add(" ");
    out.add_digits(static_cast<unsigned>(seconds / 3600), 2);
    out.add(":");
    out.add_digits(static_cast<unsigned>(seconds / 60 % 60), 2);
}

void fault_append(const char* path, const char* bytes, std::size_t length) {
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    ssize_t ignored = write(fd, bytes, length);
    (void)ignored;
    close(fd);
}

void fault_exit_now(int code) { _exit(code); }

std::uint32_t code_offset(const void* address) {
    Dl_info info{};
    // The base is that of the loaded object holding the address, so subtracting it removes where
    // the loader put it.
    if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fbase == nullptr) return 0;
    auto offset = reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    return static_cast<std::uint32_t>(offset);
}
