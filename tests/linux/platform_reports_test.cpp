// SPDX-License-Identifier: MIT
// Reports for the sysop on standard error, where a host gives the door one
// socket or pty for everything: before the line is open, the line as it is
// named decides whether standard error is the caller's.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/process.h"

namespace {

// Which of standard input and output a child shares with its standard error;
// the others are /dev/null.
enum class shared_with : std::uint8_t { neither, input, output, both };

// What reaches the other end of the descriptor a child made its standard
// error (and standard input or output as `shared` says), after it named
// `line` and reported "\a\aREPORT".
std::string reached(int child_end, int far_end, const std::string& line, shared_with shared = shared_with::neither) {
    pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_RDWR);
        const bool input = shared == shared_with::input || shared == shared_with::both;
        const bool output = shared == shared_with::output || shared == shared_with::both;
        dup2(input ? child_end : null, STDIN_FILENO);
        dup2(output ? child_end : null, STDOUT_FILENO);
        dup2(child_end, STDERR_FILENO);
        process_name_callers_line(line);
        process_report("\a\aREPORT");
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::string got;
    std::array<char, 256> buffer;
    pollfd ready{far_end, POLLIN, 0};
    while (poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN) != 0) {
        ssize_t n = read(far_end, buffer.data(), buffer.size());
        if (n <= 0) break;
        got.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return got;
}

TEST(platform_reports, a_line_named_before_it_opens_never_gets_the_reports) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    const int ours = pair[0];
    const int callers = pair[1];
    const std::string fd = std::to_string(callers);
    const std::string other = std::to_string(callers + 20);   // some other descriptor
    struct {
        std::string line;
        shared_with shared;
        bool reaches;
    } cases[] = {
        {"fd:" + fd, shared_with::neither, false},
        {"telnet:" + fd, shared_with::neither, false},
        {"stdio", shared_with::both, false},
        {"stdio", shared_with::output, false},   // standard input another descriptor
        {"stdio", shared_with::input, false},    // standard output another descriptor
        {"stdio", shared_with::neither, true},   // standard error is not standard input or output
        {"fd:" + other, shared_with::neither, true},
        {"fd:abc", shared_with::neither, true},
        {"connect:127.0.0.1:2323", shared_with::both, true},
        {"", shared_with::both, true},   // nothing named
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reached(callers, ours, c.line, c.shared), c.reaches ? "\a\aREPORT" : "")
            << "'" << c.line << "' sharing " << static_cast<int>(c.shared);
    }
    close(ours);
    close(callers);
}

TEST(platform_reports, a_device_named_by_its_path_is_known_as_the_callers_line) {
    int master = -1;
    int slave = -1;
    char name[128];
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    EXPECT_EQ(reached(slave, master, name), "");
    EXPECT_EQ(reached(slave, master, "/dev/null"), "\a\aREPORT");
    close(slave);
    close(master);
}

}   // namespace
