// SPDX-License-Identifier: MIT
// Taking the modem off-hook on a real pty, with a small modem on the other
// end that echoes what it is sent and answers each command with OK, ERROR
// or nothing at all.
//
// Every try waits out a whole quiet reply wait (5 seconds) after its CR, so
// the conversation runs in a child copy of this program on a clock fifty
// times as fast (libfaketime); the parent only checks that the child passed.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <glob.h>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "bbs/records/pcboard_dat.h"
#include "comm/serial_port.h"
#include "core/call.h"
#include "input/key_input.h"
#include "input/line_input.h"
#include "input/modem_hangup.h"
#include "screen/video_memory.h"
#include "tests/support/reset.h"

namespace {

constexpr const char* fast_clock_mark = "INPUT_MODEM_TEST_FAST_CLOCK";

enum class modem_answer { ok, error, silent };

// The modem: echoes every byte; at the CR that ends a command (a line that
// is not empty) it answers as told. What it received is kept for the test.
struct fake_modem {
    int master = -1;
    modem_answer answer = modem_answer::ok;
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::string received;
    std::thread thread;

    void start(int fd, modem_answer how) {
        master = fd;
        answer = how;
        thread = std::thread([this] { run(); });
    }
    void finish() {
        stop = true;
        if (thread.joinable()) thread.join();
    }
    std::string heard() {
        std::lock_guard<std::mutex> guard(lock);
        return received;
    }

    void say(std::string_view text) const {
        if (!text.empty()) (void)!write(master, text.data(), text.size());
    }
    void run() {
        std::string line;
        while (!stop) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 1000) <= 0 || !(p.revents & POLLIN)) continue;
            char buffer[256];
            ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) continue;
            for (ssize_t i = 0; i < n; ++i) {
                char c = buffer[i];
                {
                    std::lock_guard<std::mutex> guard(lock);
                    received += c;
                }
                if (answer != modem_answer::silent) say(std::string_view(&c, 1));
                if (c != '\r') {
                    line += c;
                    continue;
                }
                if (!line.empty() && answer == modem_answer::ok) say("\r\nOK\r\n");
                if (!line.empty() && answer == modem_answer::error) say("\r\nERROR\r\n");
                line.clear();
            }
        }
    }
};

std::string screen_text() {
    std::string text;
    for (int row = 1; row <= g_video.rows; ++row) text += video_row_text(row) + "\n";
    return text;
}

std::size_t count_of(std::string_view text, std::string_view part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::string faketime_library() {
    glob_t found{};
    std::string path;
    if (glob("/usr/lib/*/faketime/libfaketime.so.1", 0, nullptr, &found) == 0 && found.gl_pathc > 0)
        path = found.gl_pathv[0];
    globfree(&found);
    return path;
}

// Runs this one test again in a child on the fast clock and checks that it passed.
void run_on_fast_clock() {
    std::string library = faketime_library();
    if (library.empty()) GTEST_SKIP() << "libfaketime is not installed";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv(fast_clock_mark, "1", 1);
        setenv("LD_PRELOAD", library.c_str(), 1);
        setenv("FAKETIME", "+0 x50", 1);
        // A sanitizer build wants its runtime first; the clock library may come before it.
        const char* asan = std::getenv("ASAN_OPTIONS");
        std::string options = std::string(asan ? asan : "") + ":verify_asan_link_order=0";
        setenv("ASAN_OPTIONS", options.c_str(), 1);
        execl("/proc/self/exe", "linux_tests", filter.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child on the fast clock did not exit";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child on the fast clock failed; its output is above";
}

struct input_modem_test : ::testing::Test {
    fake_modem modem;
    int master = -1;
    int slave = -1;

    void SetUp() override {
        reset_all();
        if (!std::getenv(fast_clock_mark)) return;
        char name[128];
        ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        setenv("COMDEV", name, 1);
        set_local_connect(false);
        set_bios_serial(false);
        g_comm.comm_port = 1;
        com_open();
        ASSERT_TRUE(g_comm.is_open) << g_comm.open_error;
        g_pcbdat.off_hook_command = "ATH1M0";
    }
    void TearDown() override {
        modem.finish();
        com_close();
        unsetenv("COMDEV");
        if (master >= 0) close(master);
        if (slave >= 0) close(slave);
    }
    // On the real clock: hands the test to the child; true when the body is to run here.
    bool here() {
        if (std::getenv(fast_clock_mark)) return true;
        run_on_fast_clock();
        return false;
    }
};

TEST_F(input_modem_test, a_modem_that_answers_ok_takes_one_try) {
    if (!here()) return;
    modem.start(master, modem_answer::ok);
    modem_off_hook(g_pcbdat.off_hook_command);
    // A pty always shows a carrier, so each try also toggles DTR first.
    EXPECT_EQ(modem.heard(), "\rATH1M0\r");
    EXPECT_EQ(g_input.command_buffer, "OK");
    EXPECT_EQ(count_of(screen_text(), "Going Off-Hook ...OK "), 1u) << screen_text();
    EXPECT_EQ(g_video.cursor_x, 1);   // the screen line was ended
}

TEST_F(input_modem_test, a_modem_that_refuses_gets_six_tries_and_each_refusal_is_shown) {
    if (!here()) return;
    modem.start(master, modem_answer::error);
    modem_off_hook(g_pcbdat.off_hook_command);
    std::string six_tries;
    for (int i = 0; i < 6; ++i) six_tries += "\rATH1M0\r";
    EXPECT_EQ(modem.heard(), six_tries);
    EXPECT_EQ(g_input.command_buffer, "ERROR");
    EXPECT_NE(screen_text().find("Going Off-Hook ...ERROR ERROR ERROR ERROR ERROR ERROR "), std::string::npos)
        << screen_text();
}

TEST_F(input_modem_test, a_silent_modem_ends_after_one_try_on_the_time_out) {
    if (!here()) return;
    modem.start(master, modem_answer::silent);
    modem_off_hook(g_pcbdat.off_hook_command);
    EXPECT_EQ(modem.heard(), "\rATH1M0\r");
    EXPECT_EQ(g_input.command_buffer, "?");
    EXPECT_NE(screen_text().find("Going Off-Hook ...? "), std::string::npos) << screen_text();
}

}   // namespace
