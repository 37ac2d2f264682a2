// SPDX-License-Identifier: MIT
// Exit, signals and memory on Linux.
#include "platform/process.h"

#include "platform/clock.h"
#include "platform/serial_line.h"

#include <sys/stat.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

struct signal_hooks {
    void (*on_hangup)() = nullptr;
    void (*on_fault)(int) = nullptr;
};
signal_hooks g_hooks;

void hangup_handler(int) {
    if (g_hooks.on_hangup != nullptr) g_hooks.on_hangup();
}

// SA_RESETHAND puts the default action back before this runs, so raising the
// signal again after the hook ends the process as the signal would have.
void fault_handler(int signal_number) {
    if (g_hooks.on_fault != nullptr) g_hooks.on_fault(signal_number);
    raise(signal_number);
}

void install(int signal_number, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal_number, &action, nullptr);
}

}   // namespace

namespace {

// The line named before it opened, for the reports made until it does.
std::string g_named_line;

bool same_file(int a, int b) {
    struct stat first {
    }, second{};
    if (a < 0 || b < 0 || fstat(a, &first) != 0 || fstat(b, &second) != 0) return false;
    if (S_ISCHR(first.st_mode) && S_ISCHR(second.st_mode)) return first.st_rdev == second.st_rdev;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool same_as_path(int fd, const std::string& path) {
    struct stat open_one {
    }, named{};
    if (fstat(fd, &open_one) != 0 || stat(path.c_str(), &named) != 0) return false;
    if (S_ISCHR(open_one.st_mode) && S_ISCHR(named.st_mode)) return open_one.st_rdev == named.st_rdev;
    return open_one.st_dev == named.st_dev && open_one.st_ino == named.st_ino;
}

// The descriptor of "fd:N" or "telnet:N"; -1 for anything else.
int named_descriptor(std::string_view name) {
    for (std::string_view prefix : {"fd:", "telnet:"}) {
        if (!name.starts_with(prefix)) continue;
        std::string_view digits = name.substr(prefix.size());
        int fd = -1;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
        return error == std::errc{} && end == digits.data() + digits.size() ? fd : -1;
    }
    return -1;
}

// Standard error is the caller's line when it is the line the door talks on,
// or, before the line is open, the line named for it: standard input or
// output for "stdio", the inherited descriptor, the device.
bool stderr_is_callers_line() {
    if (same_file(STDERR_FILENO, serial_line_read_fd()) || same_file(STDERR_FILENO, serial_line_write_fd()))
        return true;
    if (g_named_line.empty() || g_named_line.starts_with("connect:")) return false;
    if (g_named_line == "stdio")
        return same_file(STDERR_FILENO, STDIN_FILENO) || same_file(STDERR_FILENO, STDOUT_FILENO);
    if (int fd = named_descriptor(g_named_line); fd >= 0) return same_file(STDERR_FILENO, fd);
    if (g_named_line.starts_with("fd:") || g_named_line.starts_with("telnet:")) return false;
    return same_as_path(STDERR_FILENO, g_named_line);
}

}   // namespace

void process_report(std::string_view text) {
    if (text.empty() || stderr_is_callers_line()) return;
    while (!text.empty()) {
        ssize_t n = write(STDERR_FILENO, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

void process_name_callers_line(std::string_view name) { g_named_line = std::string(name); }

bool process_stderr_is_terminal() { return isatty(STDERR_FILENO) == 1; }

void process_exit(int code) {
    std::fflush(nullptr);
    std::exit(code);
}

void process_ignore_interrupts() {
    install(SIGINT, SIG_IGN, 0);
    install(SIGQUIT, SIG_IGN, 0);
    install(SIGPIPE, SIG_IGN, 0);
}

void process_on_signals(void (*on_hangup)(), void (*on_fault)(int signal_number)) {
    g_hooks.on_hangup = on_hangup;
    g_hooks.on_fault = on_fault;
    // No SA_RESTART: a blocked poll() returns, so the door notices the hang-up
    // at once instead of at the end of its wait.
    install(SIGHUP, hangup_handler, 0);
    install(SIGTERM, hangup_handler, 0);
    for (int fatal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        install(fatal, fault_handler, SA_RESETHAND | SA_NODEFER);
    }
}

namespace {

// The figure changes slowly, and start-up asks for it at every saved string
// (twenty-odd times, 20 us a read): a reading is used for up to a second.
struct memory_reading {
    bool valid = false;
    std::uint32_t bytes = 0;
    std::uint32_t at_ms = 0;
};
memory_reading g_last_memory_reading;
constexpr std::uint32_t memory_reading_ms = 1000;

// Read with plain system calls: a C++ stream would set up the locale
// machinery, whose code alone is a tenth of the door's memory.
std::uint32_t read_memory_available() {
    // Without the figure, say what a door could reasonably ask for.
    constexpr std::uint32_t unknown = 0x7FFFFFFFu;
    int fd = open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return unknown;
    std::array<char, 4096> text{};
    ssize_t got = read(fd, text.data(), text.size() - 1);
    close(fd);
    if (got <= 0) return unknown;
    std::string_view all(text.data(), static_cast<std::size_t>(got));
    constexpr std::string_view key = "MemAvailable:";
    std::size_t at = all.find(key);
    if (at == std::string_view::npos) return unknown;
    at = all.find_first_not_of(' ', at + key.size());
    std::uint64_t kilobytes = 0;
    auto [end, error] = std::from_chars(all.data() + std::min(at, all.size()), all.data() + all.size(), kilobytes);
    if (error != std::errc{}) return unknown;
    std::uint64_t bytes = kilobytes * 1024u;
    return bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(bytes);
}

}   // namespace

std::uint32_t process_memory_available() {
    std::uint32_t now = clock_ms();
    if (!g_last_memory_reading.valid || now - g_last_memory_reading.at_ms >= memory_reading_ms)
        g_last_memory_reading = {true, read_memory_available(), now};
    return g_last_memory_reading.bytes;
}
