// SPDX-License-Identifier: MIT
// The real door binary started as PCBoard starts it, with its line on a
// socketpair (COMDEV=fd:N): a hang-up from the host (SIGHUP, SIGTERM) or a
// caller who closes the line must still end the call through the ordinary
// shutdown, with PCBoard's files written and exit code 0.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "tests/support/reset.h"
#include "tests/support/temp_dir.h"
#include "tools/pcboard_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t patience_ms = 15000;   // only a door that hangs waits this long

// HALVORIC_BIN, else the door beside the test binary's directory (the build
// puts tests/linux_tests and halvoric in the same build tree).
std::string door_binary() {
    if (const char* named = std::getenv("HALVORIC_BIN"); named != nullptr && *named != '\0') return named;
    std::error_code ignored;
    fs::path self = fs::read_symlink("/proc/self/exe", ignored);
    return (self.parent_path().parent_path() / "halvoric").string();
}

std::vector<std::uint8_t> file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string today_yymmdd() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%y%m%d", &local);
    return text;
}

struct door_run {
    fs::path board;
    std::vector<std::uint8_t> pcbsys_before;
    std::vector<std::uint8_t> users_before;
    pid_t pid = -1;
    int peer = -1;          // the caller's end of the line
    std::string received;   // what the caller was sent

    ~door_run() {
        if (peer >= 0) close(peer);
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// A board whose caller logged on this minute (so no time limit ends the call
// at once), with a 200-byte PCBOARD.SYS whose tail must come back unchanged
// and a sysop flag that the blanking must keep.
void make_board(door_run& run) {
    run.board = temp_dir_fresh();
    write_sample_bbs(run.board);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    pcbsys_fixture sys;
    sys.user_number = 2;
    sys.sysop_flag = 'Q';
    sys.connect_speed = sys.port_speed;   // a modem at the line's speed: the short hang-up
    sys.logon_minute = static_cast<std::int16_t>(local.tm_hour * 60 + local.tm_min);
    char logon[16];
    std::strftime(logon, sizeof logon, "%H:%M", &local);
    sys.logon_time = logon;
    sys.length = 200;
    write_pcbsys(run.board, sys);
    std::string cnf = "INTERRUPT\r\nHALVORIC\r\nTest Board\r\n\r\n\r\nTOPSCORE.TXT\r\nTOPSCORE.ANS\r\nTOPSCORE.PCB\r\n";
    write_file_bytes(run.board / "HALVORIC.CNF", std::vector<std::uint8_t>(cnf.begin(), cnf.end()));
    run.pcbsys_before = file_bytes(run.board / "PCBOARD.SYS");
    run.users_before = file_bytes(run.board / "USERS");
}

void start_door(door_run& run) {
    std::string binary = door_binary();
    ASSERT_EQ(access(binary.c_str(), X_OK), 0)
        << "the door binary is needed: " << binary << " (build the halvoric target or set HALVORIC_BIN)";
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    std::string comdev = "fd:" + std::to_string(fds[1]);
    std::string log = (run.board / "door.log").string();
    std::string dir = run.board.string();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        int null_in = open("/dev/null", O_RDONLY);
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(null_in, 0);
        dup2(out, 1);
        dup2(out, 2);
        setsid();
        setenv("COMDEV", comdev.c_str(), 1);
        unsetenv("DOSDRIVE_C");
        if (chdir(dir.c_str()) != 0) _exit(120);
        execl(binary.c_str(), binary.c_str(), "HALVORIC.CNF", dir.c_str(), static_cast<char*>(nullptr));
        _exit(121);
    }
    close(fds[1]);
    run.pid = child;
    run.peer = fds[0];
}

// Reads what the door sends until `text` has come (true) or the door stops.
bool wait_for_output(door_run& run, std::string_view text) {
    std::uint32_t start = clock_ms();
    while (run.received.find(text) == std::string::npos) {
        if (clock_ms() - start > patience_ms) return false;
        pollfd p{run.peer, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buffer[4096];
        ssize_t n = read(run.peer, buffer, sizeof buffer);
        if (n <= 0) return false;
        run.received.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// The door's exit status, or -1 when it is still running after the patience.
int wait_exit(door_run& run) {
    std::uint32_t start = clock_ms();
    for (;;) {
        int status = 0;
        pid_t done = waitpid(run.pid, &status, WNOHANG);
        if (done == run.pid) {
            run.pid = -1;
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            return 1000 + WTERMSIG(status);   // killed by a signal
        }
        if (clock_ms() - start > patience_ms) return -1;
        // Keep reading so a full socket buffer never holds the door up.
        pollfd p{run.peer, POLLIN, 0};
        if (run.peer >= 0 && poll(&p, 1, 20) > 0) {
            char buffer[4096];
            ssize_t n = read(run.peer, buffer, sizeof buffer);
            if (n > 0) run.received.append(buffer, static_cast<std::size_t>(n));
            else usleep(20000);
        } else if (run.peer < 0) {
            usleep(20000);
        }
    }
}

std::string door_log(const door_run& run) {
    auto bytes = file_bytes(run.board / "door.log");
    return {bytes.begin(), bytes.end()};
}

// PCBoard's view after a call the door ended: PCBOARD.SYS blanked from 9 to
// 127 with everything else as it was, the caller's USERS record booked, the
// others untouched, and the log-off lines whole in the caller log.
void expect_call_ended_by_door(const door_run& run) {
    auto sys = file_bytes(run.board / "PCBOARD.SYS");
    ASSERT_EQ(sys.size(), run.pcbsys_before.size());
    for (std::size_t i = 0; i < sys.size(); ++i) {
        if (i >= 9 && i <= 127) EXPECT_EQ(sys[i], ' ') << "offset " << i;
        else EXPECT_EQ(sys[i], run.pcbsys_before[i]) << "offset " << i;
    }
    EXPECT_EQ(sys[8], 'Q');

    auto users = file_bytes(run.board / "USERS");
    ASSERT_EQ(users.size(), run.users_before.size());
    std::vector<std::uint8_t> record1(users.begin(), users.begin() + 400);
    std::vector<std::uint8_t> record3(users.begin() + 800, users.end());
    EXPECT_EQ(record1, std::vector<std::uint8_t>(run.users_before.begin(), run.users_before.begin() + 400));
    EXPECT_EQ(record3, std::vector<std::uint8_t>(run.users_before.begin() + 800, run.users_before.end()));
    std::string date(users.begin() + 400 + 87, users.begin() + 400 + 93);
    std::string logon_time(run.pcbsys_before.begin() + 56, run.pcbsys_before.begin() + 61);
    std::string time_last_on(users.begin() + 400 + 93, users.begin() + 400 + 98);
    EXPECT_EQ(date, today_yymmdd());
    EXPECT_EQ(time_last_on, logon_time);
    int minutes_today = users[400 + 183] | (users[400 + 184] << 8);
    EXPECT_GE(minutes_today, 1);
    EXPECT_LE(minutes_today, 2);

    auto log = file_bytes(run.board / "CALLER");
    ASSERT_EQ(log.size() % 64, 0u) << std::string(log.begin(), log.end());
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < log.size(); at += 64) {
        EXPECT_EQ(log[at + 62], '\r');
        EXPECT_EQ(log[at + 63], '\n');
        lines.emplace_back(log.begin() + static_cast<std::ptrdiff_t>(at),
                           log.begin() + static_cast<std::ptrdiff_t>(at + 62));
    }
    ASSERT_GE(lines.size(), 3u);
    std::size_t n = lines.size();
    EXPECT_EQ(lines[n - 3].substr(0, 20), "      Minutes Used: ");
    std::string off = lines[n - 2];
    EXPECT_NE(off.find(" ANN SMITH Off Abnormally"), std::string::npos) << off;
    EXPECT_EQ(lines[n - 1], std::string(62, '*'));
}

struct signal_case {
    int signal_number;
    const char* name;
};
// Shown in the test's name.
void PrintTo(const signal_case& c, std::ostream* out) { *out << c.name; }

class door_signal_test : public ::testing::TestWithParam<signal_case> {};

}   // namespace

TEST_P(door_signal_test, host_hang_up_ends_the_call_through_the_ordinary_shutdown) {
    reset_all();
    door_run run;
    make_board(run);
    start_door(run);
    ASSERT_GT(run.pid, 0);
    // The door is at the game's first question: it waits for the caller.
    ASSERT_TRUE(wait_for_output(run, "Instructions?")) << run.received << door_log(run);
    ASSERT_EQ(kill(run.pid, GetParam().signal_number), 0);
    // Hosts often signal again; the second lands in the shutdown (the
    // hang-up's half-second pauses) and must not cut it short.
    usleep(300000);
    kill(run.pid, GetParam().signal_number);
    EXPECT_EQ(wait_exit(run), 0) << door_log(run);
    expect_call_ended_by_door(run);
}

INSTANTIATE_TEST_SUITE_P(host_signals, door_signal_test,
                         ::testing::Values(signal_case{SIGHUP, "hup"}, signal_case{SIGTERM, "term"}),
                         [](const auto& instance) { return std::string(instance.param.name); });

// The caller's end closes while the door is writing to it: the writes fail
// (EPIPE) instead of killing the door, which ends the call as a lost carrier.
TEST(door_signals, caller_closing_the_line_does_not_kill_the_door) {
    reset_all();
    door_run run;
    make_board(run);
    start_door(run);
    ASSERT_GT(run.pid, 0);
    ASSERT_TRUE(wait_for_output(run, "Instructions?")) << run.received << door_log(run);
    // A key that makes the door answer, then the line goes at once: the
    // door's reply and its log-off text meet a closed socket.
    ASSERT_EQ(write(run.peer, "Y\r", 2), 2);
    shutdown(run.peer, SHUT_RDWR);
    close(run.peer);
    run.peer = -1;
    EXPECT_EQ(wait_exit(run), 0) << door_log(run);
    expect_call_ended_by_door(run);
}
