#include "fatal/handlers.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "bbs/door_state.h"
#include "bbs/shutdown.h"
#include "core/text_utils.h"
#include "display/macros.h"
#include "fatal/fatal_error.h"
#include "platform/files.h"
#include "platform/process.h"

namespace {

// Run-time error numbers of the faults a signal stands for.
constexpr int runtime_division_by_zero = 200;
constexpr int runtime_general_fault = 216;
constexpr int runtime_aborted = 217;

// A small writer into a fixed buffer: nothing here may allocate, because
// fault_signal runs inside a signal handler.
struct fixed_text {
    char* data;
    std::size_t capacity;
    std::size_t length = 0;
    void add(const char* text, std::size_t size) {
        for (std::size_t i = 0; i < size && length < capacity; ++i) data[length++] = text[i];
    }
    void add(const char* text) { add(text, std::strlen(text)); }
    void add_digits(unsigned value, int width) {
        char digits[12];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value > 0 || count < width);
        while (count > 0) add(&digits[--count], 1);
    }
};

// Days since 1970-01-01 to year, month, day (proleptic Gregorian); plain
// arithmetic, so safe in a signal handler.
void civil_from_days(long days, long& year, unsigned& month, unsigned& day) {
    days += 719468;
    long era = (days >= 0 ? days : days - 146096) / 146097;
    auto day_of_era = static_cast<unsigned>(days - era * 146097);
    unsigned year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    year = static_cast<long>(year_of_era) + era * 400;
    unsigned day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    unsigned mp = (5 * day_of_year + 2) / 153;
    day = day_of_year - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    if (month <= 2) ++year;
}

// "MM-DD-YY HH:MM", as @SYSDATE@ @SYSTIME@ show them.
void add_local_time(fixed_text& out) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    long local = static_cast<long>(now.tv_sec) + handlers.utc_offset_seconds;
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

int fault_code(int signal_number) {
    switch (signal_number) {
    case SIGFPE: return runtime_division_by_zero;
    case SIGABRT: return runtime_aborted;
    default: return runtime_general_fault;
    }
}

void prepare_error_path() {
    files_path resolved = files_resolve(error_file_name);
    std::string path = resolved.error < 0 || resolved.path.empty() ? std::string(error_file_name) : resolved.path;
    // The process may be elsewhere when it faults (a sysop shell changes
    // directory), but the entry belongs where the door started.
    if (path.front() != '/') path = files_current_dir() + "/" + path;
    auto& buffer = handlers.error_path;
    std::size_t length = std::min(path.size(), buffer.size() - 1);
    std::memcpy(buffer.data(), path.data(), length);
    buffer[length] = '\0';
}

long local_utc_offset() {
    time_t now = time(nullptr);
    tm local{};
    if (localtime_r(&now, &local) == nullptr) return 0;
    return local.tm_gmtoff;
}

}  // namespace

void handlers_reset() {
    if (handlers.installed) std::set_terminate(handlers.saved_terminate);
    handlers = {};
}

void install_handlers() {
    process_ignore_interrupts();
    if (!handlers.installed) handlers.saved_terminate = std::set_terminate(exit_handler);
    handlers.installed = true;
    process_on_signals(door_on_hangup, fault_signal);
    fault_report_prepare();
}

void exit_handler() {
    std::set_terminate(handlers.saved_terminate);
    handlers.installed = false;
    fatal_from_exception();
}

void fault_report_prepare() {
    std::string head = " ($NODE$) @USER@ in " + door.door_name + " " + door.kit_version;
    expand_macros(head);
    std::size_t length = std::min(head.size(), handlers.fault_head.size());
    std::memcpy(handlers.fault_head.data(), head.data(), length);
    handlers.fault_head_length = length;
    handlers.utc_offset_seconds = local_utc_offset();
    prepare_error_path();
}

void fault_signal(int signal_number) {
    char buffer[fault_text_capacity + 96];
    fixed_text entry{buffer, sizeof buffer};
    add_local_time(entry);
    entry.add(handlers.fault_head.data(), handlers.fault_head_length);
    entry.add("\r\n Runtime error: ");
    entry.add_digits(static_cast<unsigned>(fault_code(signal_number)), 1);
    // A signal handler is not told where the fault was.
    entry.add(" PC=0000:0000\r\n");
    if (handlers.error_path[0] != '\0') {
        int fd = open(handlers.error_path.data(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ssize_t ignored = write(fd, buffer, entry.length);
            (void)ignored;
            close(fd);
        }
    }
    if (handlers.fault_exit != nullptr) handlers.fault_exit(fatal_exit_code);
    _exit(fatal_exit_code);
}

std::string runtime_error_text(int code, std::uint32_t address) {
    return "Runtime error: " + std::to_string(code) + " PC=" + hex_text(address >> 16) + ":" +
           hex_text(address & 0xFFFFu);
}

std::uint32_t code_offset(const void* address) {
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fbase == nullptr) return 0;
    auto offset = reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    return static_cast<std::uint32_t>(offset);
}
