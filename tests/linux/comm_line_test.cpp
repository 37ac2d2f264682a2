// SPDX-License-Identifier: MIT
// The driver on real lines: ptys, socketpairs, a TCP socket, pipes on stdio.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>
#include "comm/serial_port.h"
#include "comm/serial_service.h"
#include "core/call.h"
#include "display/output.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/serial_line.h"
#include "tests/support/paging.h"
#include "tests/support/reset.h"

namespace {

// Bounds each serve_until call by itself, not a whole test: a test that waits twice can take up to
// twice this before it fails.
constexpr std::uint32_t patience_ms = 3000;   // only a broken driver waits this long

// Runs the driver's waits until `done` holds; false if it never does.
bool serve_until(const std::function<bool()>& done) {
    std::uint32_t start = clock_ms();
    // The condition is tested before the first wait, so one that already holds returns true
    // without servicing the driver at all. Tests that need one more pass of the driver call
    // com_service themselves.
    while (!done()) {
        if (clock_ms() - start > patience_ms) return false;
        // The deadline is kept 20 ms away because the condition may depend on the peer's end,
        // which the driver's wait does not watch. After at most that long com_service runs and the
        // condition is looked at again.
        platform_wait(clock_ms() + 20);
        com_service();
    }
    return true;
}

// What the caller's side receives: reads until `count` bytes came, servicing the driver meanwhile.
std::string peer_read(int fd, std::size_t count) {
    std::string got;
    // The result is dropped on purpose: on a timeout the caller gets the short string and its own
    // comparison fails, showing what did arrive.
    serve_until([&] {
        char buffer[8192];
        pollfd p{fd, POLLIN, 0};
        // Polling with no timeout keeps the read from blocking. Driver and peer share one thread,
        // so a blocked read would also stop the servicing that is to produce the bytes.
        if (poll(&p, 1, 0) > 0) {
            // Never asks for more than is still missing, so later bytes stay in the line for the
            // next call. The telnet test relies on this: it takes 18 bytes of offers first and a
            // 6-byte request afterwards.
            ssize_t n = read(fd, buffer, std::min(sizeof buffer, count - got.size()));
            if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
        }
        return got.size() >= count;
    });
    return got;
}

// Everything the peer can read without waiting.
std::string peer_drain(int fd) {
    std::string got;
    char buffer[8192];
    for (;;) {
        // recv works on sockets only, so this helper suits a socketpair peer; on a pty it would
        // fail and give an empty string. An empty line (-1) and a closed one (0) both end the
        // loop.
        ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0) return got;
        got.append(buffer, static_cast<std::size_t>(n));
    }
}

void peer_write(int fd, std::string_view bytes) {
    // A failed ASSERT leaves only this helper, not the test that called it. The whole text must go
    // in one write, so it has to fit the room the line has free.
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

std::string door_keys() {
    std::string keys;
    while (com_char_ready()) keys += static_cast<char>(com_get_char());
    return keys;
}

// Holds both ends of one line, with COMDEV telling the driver which end is its own. The open_
// helpers create the pair, store the ends here and open the driver on it; TearDown closes them.
// Tests that run several lines in one body call TearDown and SetUp again themselves and must then
// set both members back to -1, since TearDown closes the descriptors but leaves their old numbers
// in place.
struct comm_line_test : ::testing::Test {
    int peer = -1;       // the caller's end
    int door_end = -1;   // the end the driver is given (socketpair) or the pty's slave

    void SetUp() override {
        reset_all();
        process_ignore_interrupts();   // as the door does at start: EPIPE, not SIGPIPE
        set_local_connect(false);
        set_bios_serial(false);
        g_comm.comm_port = 1;
    }
    void TearDown() override {
        // The driver lets go first, while both ends are still open, so that it can put a
        // terminal's settings back before the descriptors go away.
        com_close();
        unsetenv("COMDEV");
        if (peer >= 0) close(peer);
        if (door_end >= 0) close(door_end);
    }
    void open_on(const std::string& comdev) {
        setenv("COMDEV", comdev.c_str(), 1);
        com_open();
        ASSERT_TRUE(g_comm.is_open) << g_comm.open_error;
    }
    void open_socketpair(const char* scheme = "fd:") {
        int fds[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        peer = fds[0];
        door_end = fds[1];
        // The descriptor number becomes part of the device name, for example "fd:7" or "telnet:7".
        open_on(scheme + std::to_string(door_end));
    }
    void open_pty() {
        char name[128];
        ASSERT_EQ(openpty(&peer, &door_end, name, nullptr, nullptr), 0);
        // The driver gets the slave's path, not its descriptor. door_end remains the test's own
        // handle on the same terminal.
        open_on(name);
        EXPECT_EQ(serial_line_type(), serial_line_kind::pty);
    }
};

TEST_F(comm_line_test, pty_is_raw_for_the_run_and_restored_at_close) {
    char name[128];
    // The pair is made here and not through open_pty because the settings must be read before the
    // driver changes them. door_end stays open past com_close, so the same terminal can be read
    // again for the comparison.
    ASSERT_EQ(openpty(&peer, &door_end, name, nullptr, nullptr), 0);
    termios before{};
    tcgetattr(door_end, &before);
    open_on(name);
    com_send("a\nb\xff");
    com_flush();
    EXPECT_EQ(peer_read(peer, 4), "a\nb\xff");   // no CR added, all 8 bits
    peer_write(peer, "x\r\x03");
    ASSERT_TRUE(serve_until([] { return g_comm.receive_queue.count == 3; }));
    EXPECT_EQ(door_keys(), "x\r\x03");   // no CR to LF, Ctrl-C is a byte
    com_close();
    termios after{};
    tcgetattr(door_end, &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
}

TEST_F(comm_line_test, ctrl_s_holds_output_until_the_next_byte_which_is_lost) {
    open_pty();
    peer_write(peer, "\x13");
    ASSERT_TRUE(serve_until([] { return g_comm.output_held; }));
    com_send("abc");
    // Gives the driver a chance to send, so that the count of 3 below shows the hold at work and
    // not merely that nothing had been tried yet.
    com_service();
    EXPECT_EQ(g_comm.transmit_queue.count, 3);   // held in the queue, not sent
    peer_write(peer, "q");
    EXPECT_EQ(peer_read(peer, 3), "abc");
    EXPECT_FALSE(g_comm.output_held);
    EXPECT_EQ(door_keys(), "");
}

TEST_F(comm_line_test, ctrl_k_empties_both_queues) {
    open_socketpair();
    // Fill the line so that output stays queued in the driver.
    std::string filler(65536, '.');
    std::size_t prefilled = 0;
    for (;;) {
        // Written straight to the descriptor, past the driver's queue, until the kernel takes no
        // more. How much fits depends on the system, so the total is counted for the comparison at
        // the end.
        ssize_t n = send(door_end, filler.data(), filler.size(), MSG_DONTWAIT);
        if (n <= 0) break;
        prefilled += static_cast<std::size_t>(n);
    }
    com_send("queued output");
    com_service();
    // All 13 characters of "queued output" are still in the driver because the line has no room.
    ASSERT_EQ(g_comm.transmit_queue.count, 13);
    peer_write(peer, "ab");
    ASSERT_TRUE(serve_until([] { return g_comm.receive_queue.count == 2; }));
    paging_at_line(5);
    peer_write(peer, "\x0b");
    ASSERT_TRUE(serve_until([] { return g_comm.receive_queue.count == 0; }));
    EXPECT_EQ(g_comm.transmit_queue.count, 0);
    EXPECT_EQ(paging_text(), "ctrl-k");
    // The caller gets what was in the line before, and nothing of the queue.
    std::string got;
    // Draining the peer makes room while serve_until services the driver, so any output that had
    // survived Ctrl-K would now come through. The flush and second drain pick up stragglers, and
    // the exact size comparison would show even one extra byte.
    ASSERT_TRUE(serve_until([&] {
        got += peer_drain(peer);
        return got.size() >= prefilled;
    }));
    com_flush();
    got += peer_drain(peer);
    EXPECT_EQ(got.size(), prefilled);
}

TEST_F(comm_line_test, unread_bytes_beyond_3000_are_dropped) {
    open_socketpair();
    std::string flood;
    // The running alphabet makes a lost or shifted byte visible. Byte 3001 (i = 3000) is 'K', as
    // 3000 % 26 is 10; it is the one that must be missing, not the first.
    for (int i = 0; i < 3001; ++i) flood += static_cast<char>('A' + i % 26);
    peer_write(peer, flood);
    ASSERT_TRUE(serve_until([] { return g_comm.receive_queue.count == 3000; }));
    // One more pass, so that the byte beyond the limit has had its chance to be read before the
    // queue is compared.
    com_service();
    EXPECT_EQ(door_keys(), flood.substr(0, 3000));
}

TEST_F(comm_line_test, hang_up_on_the_other_side_is_a_lost_carrier_at_once) {
    for (bool pty : {false, true}) {
        SCOPED_TRACE(pty ? "pty" : "socket");
        // The first pass also replaces the state the framework's own SetUp made. The order
        // matters: close the old line, reset, then forget the closed numbers, or a later TearDown
        // could close a descriptor that has since taken the same number.
        TearDown();
        SetUp();
        peer = door_end = -1;
        if (pty) open_pty();
        else open_socketpair();
        ASSERT_TRUE(carrier_present());
        close(peer);
        peer = -1;
        // The wait wakes for the hang-up: it does not sit until its deadline.
        EXPECT_GT(platform_wait(clock_ms() + 60000), 0);
        com_service();
        EXPECT_FALSE(carrier_present());
        EXPECT_EQ(com_get_char(), lost_key);
        // Output to a line that is gone neither kills the door nor waits.
        com_send(std::string(5000, 'x'));
        com_flush();
        // And the dead line no longer wakes the waits.
        EXPECT_EQ(platform_wait(clock_ms() + 30), 0);
    }
}

TEST_F(comm_line_test, dtr_off_on_a_socket_hangs_the_caller_up) {
    open_socketpair();
    com_dtr_off();
    char byte;
    EXPECT_EQ(read(peer, &byte, 1), 0);   // the caller sees the connection end
    EXPECT_FALSE(carrier_present());
}

TEST_F(comm_line_test, dtr_off_on_a_pty_changes_nothing) {
    open_pty();
    com_dtr_off();
    com_dtr_on();
    EXPECT_TRUE(carrier_present());
    com_send("still here");
    com_flush();
    EXPECT_EQ(peer_read(peer, 10), "still here");
}

TEST_F(comm_line_test, telnet_client_sees_offers_and_the_door_sees_only_data) {
    open_socketpair("telnet:");
    using namespace std::string_literals;
    // WILL ECHO, WILL SGA, WILL BINARY, DO BINARY, DO TERMINAL-TYPE, DO NAWS.
    const std::string offers =
        "\xff\xfb\x01"
        "\xff\xfb\x03"
        "\xff\xfb\x00"
        "\xff\xfd\x00"
        "\xff\xfd\x18"
        "\xff\xfd\x1f"s;
    // Six commands of three bytes, 18 in all. The s suffix on the literal keeps its zero bytes;
    // without it the string would end after 8 bytes, inside WILL BINARY.
    EXPECT_EQ(peer_read(peer, offers.size()), offers);
    EXPECT_TRUE(serial_line_terminal_type_awaited());

    // The client agrees, offers window size and terminal type, sends its
    // window size, and types A, byte 255, Enter as CR NUL, and B.
    peer_write(peer,
               "\xff\xfd\x01"
               "\xff\xfd\x03"
               "\xff\xfd\x00"
               "\xff\xfb\x00"
               "\xff\xfb\x1f"
               "\xff\xfa\x1f\x00\x84\x00\x2b\xff\xf0"
               "\xff\xfb\x18"
               "A"
               "\xff\xff"
               "\r\x00"
               "B"s);
    // Four bytes remain of all that was sent: the doubled 255 becomes one, CR NUL becomes CR, and
    // the commands vanish.
    ASSERT_TRUE(serve_until([] { return g_comm.receive_queue.count >= 4; }));
    com_service();
    EXPECT_EQ(door_keys(), "A\xff\rB");
    // The terminal type is asked for: SB TERMINAL-TYPE SEND.
    EXPECT_EQ(peer_read(peer, 6), "\xff\xfa\x18\x01\xff\xf0"s);
    // Each size is two bytes, high byte first: 00 84 is 132 columns and 00 2b is 43 rows.
    EXPECT_EQ(serial_line_window_size().columns, 132);
    EXPECT_EQ(serial_line_window_size().rows, 43);

    // SB TERMINAL-TYPE IS "XTERM-256COLOR"; a second answer changes nothing.
    peer_write(peer,
               "\xff\xfa\x18\x00XTERM-256COLOR\xff\xf0"
               "\xff\xfa\x18\x00ANSI\xff\xf0"
               "\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0"
               "C"s);
    // The "C" is a marker: once it is in the queue, the subnegotiations sent ahead of it have been
    // decoded.
    ASSERT_TRUE(serve_until([] { return g_comm.receive_queue.count >= 1; }));
    EXPECT_EQ(serial_line_terminal_type(), "XTERM-256COLOR");
    EXPECT_FALSE(serial_line_terminal_type_awaited());
    EXPECT_EQ(serial_line_window_size().columns, 80);   // the latest size counts
    EXPECT_EQ(serial_line_window_size().rows, 24);

    com_send("x\xffy\r\n");
    com_flush();
    EXPECT_EQ(peer_read(peer, 6), "x\xff\xffy\r\n");   // 255 doubled; binary mode: CR LF as is
}

TEST_F(comm_line_test, telnet_client_that_refuses_the_terminal_type_is_not_awaited) {
    open_socketpair("telnet:");
    using namespace std::string_literals;
    // Takes the six offers off the line; their content is checked in the test above.
    peer_read(peer, 18);
    peer_write(peer,
               "\xff\xfc\x18"
               "\xff\xfc\x1f"
               "A"s);
    ASSERT_TRUE(serve_until([] { return g_comm.receive_queue.count >= 1; }));
    EXPECT_FALSE(serial_line_terminal_type_awaited());
    EXPECT_EQ(serial_line_terminal_type(), "");
    EXPECT_EQ(serial_line_window_size().rows, 0);
}

TEST_F(comm_line_test, tcp_socket_gets_no_delay) {
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    // Port 0 was bound, so the kernel chose a free one; it is read back here for the connect. The
    // connect completes against the listen backlog, which lets one thread do both connect and
    // accept.
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    listen(listener, 1);
    peer = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    door_end = accept(listener, nullptr, nullptr);
    close(listener);
    open_on("fd:" + std::to_string(door_end));
    int no_delay = 0;
    socklen_t size = sizeof no_delay;
    getsockopt(door_end, IPPROTO_TCP, TCP_NODELAY, &no_delay, &size);
    EXPECT_EQ(no_delay, 1);
    com_send("prompt> ");
    com_flush();
    EXPECT_EQ(peer_read(peer, 8), "prompt> ");
}

TEST_F(comm_line_test, stdio_works_on_pipes) {
    int to_door[2], from_door[2];
    ASSERT_EQ(pipe(to_door), 0);
    ASSERT_EQ(pipe(from_door), 0);
    // From here until the descriptors are restored, the test program's own standard output is the
    // pipe. Results are therefore kept in variables and checked only afterwards, since an early
    // return would leave stdin and stdout replaced.
    int saved_in = dup(0), saved_out = dup(1);
    dup2(to_door[0], 0);
    dup2(from_door[1], 1);
    // Descriptors 0 and 1 now hold these ends. The test keeps the far ends, so closing to_door[1]
    // later closes the last writer and the driver sees the end of input.
    close(to_door[0]);
    close(from_door[1]);
    setenv("COMDEV", "stdio", 1);
    com_open();
    bool opened = g_comm.is_open;
    serial_line_kind kind = serial_line_type();
    peer_write(to_door[1], "hi");
    bool got_keys = serve_until([] { return g_comm.receive_queue.count == 2; });
    std::string keys = door_keys();
    com_send("ok");
    com_flush();
    std::string sent = peer_read(from_door[0], 2);
    close(to_door[1]);   // the caller's side ends
    bool woke = platform_wait(clock_ms() + 60000) > 0;
    com_service();
    bool carrier_after = carrier_present();
    com_close();
    dup2(saved_in, 0);
    dup2(saved_out, 1);
    close(saved_in);
    close(saved_out);
    close(from_door[0]);
    ASSERT_TRUE(opened);
    EXPECT_EQ(kind, serial_line_kind::pipe);
    EXPECT_TRUE(got_keys);
    EXPECT_EQ(keys, "hi");
    EXPECT_EQ(sent, "ok");
    EXPECT_TRUE(woke);
    EXPECT_FALSE(carrier_after);
}

TEST_F(comm_line_test, bios_path_passes_every_byte) {
    set_bios_serial(true);
    open_pty();
    // The letter stands in a literal of its own because "\x0ba" would be read as a single hex
    // escape. Unlike on the direct path, Ctrl-S and Ctrl-K arrive as keys here, so the count
    // reaches 3.
    peer_write(peer,
               "\x13"
               "\x0b"
               "a");
    ASSERT_TRUE(serve_until([] { return g_comm.receive_queue.count == 3; }));
    EXPECT_EQ(door_keys(),
              "\x13\x0b"
              "a");
    com_send("out");
    com_flush();
    EXPECT_EQ(peer_read(peer, 3), "out");
}

// Whether a program started now would find descriptor `fd` open.
bool child_inherits(int fd) {
    // The check has to run after an exec: a fork alone copies every descriptor, and close-on-exec
    // takes effect only when a new program starts.
    std::string check = "test -e /proc/self/fd/" + std::to_string(fd);
    pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", check.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Status 127 means the shell could not be run, which must not pass for "not open"; test itself
    // answers 1 for that.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 127);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(comm_line_test, the_callers_line_is_not_inherited_by_programs_the_door_runs) {
    for (const char* scheme : {"fd:", "telnet:", "path"}) {
        SCOPED_TRACE(scheme);
        TearDown();
        SetUp();
        peer = door_end = -1;
        if (std::string_view(scheme) == "path") {
            open_pty();
        } else {
            int fds[2];
            ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
            peer = fds[0];
            door_end = fds[1];
            // Also shows that child_inherits can answer true, which gives the false expected below
            // its meaning.
            ASSERT_TRUE(child_inherits(door_end));   // as the host hands it over
            open_on(scheme + std::to_string(door_end));
        }
        // Asks the driver for its descriptor, since on a pty opened by path it is not door_end.
        int line_fd = serial_line_read_fd();
        ASSERT_GE(line_fd, 0);
        EXPECT_TRUE(fcntl(line_fd, F_GETFD) & FD_CLOEXEC);
        EXPECT_FALSE(child_inherits(line_fd));
    }
}

// A descriptor that is no connection is refused by name and kind, and
// nothing is written into it (not the telnet offers either).
TEST_F(comm_line_test, a_handle_that_is_not_a_connection_is_refused_with_what_it_is) {
    char file_name[] = "/tmp/comm_line_XXXXXX";
    int file = mkstemp(file_name);
    ASSERT_GE(file, 0);
    // The name goes at once, while the open descriptor keeps the file usable for the size check
    // until it is closed.
    unlink(file_name);
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    int listening = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listening, 1), 0);
    // Pairs each descriptor with the exact words the refusal must use for it. The table also takes
    // in the file, both pipe ends and the listening socket, so the closing loop at the end covers
    // them too.
    struct {
        int fd;
        const char* kind;
    } cases[] = {
        {open("/tmp", O_RDONLY | O_DIRECTORY), "a directory"},
        {file, "a regular file"},
        {pipe_ends[0], "a pipe"},
        {pipe_ends[1], "a pipe"},
        {listening, "a listening socket"},
        {socket(AF_INET, SOCK_STREAM, 0), "an unconnected socket"},
        {socket(AF_INET, SOCK_DGRAM, 0), "a datagram socket"},
        {eventfd(0, 0), "anon_inode:[eventfd]"},
        {open("/dev/null", O_RDWR), "a device that is not a terminal"},
    };
    for (const auto& c : cases) {
        ASSERT_GE(c.fd, 0) << c.kind;
        for (const char* scheme : {"fd:", "telnet:"}) {
            SCOPED_TRACE(std::string(scheme) + c.kind);
            std::string descriptor = std::to_string(c.fd);
            EXPECT_FALSE(serial_line_open(scheme + descriptor));
            EXPECT_EQ(serial_line_error(), "descriptor " + descriptor + " is " + c.kind +
                                               ", not a connection (a connected socket or a terminal)");
        }
    }
    struct stat info {};
    fstat(file, &info);
    EXPECT_EQ(info.st_size, 0);   // no telnet negotiation landed in the file
    // On stdio a pipe is what many hosts give; a regular file is not.
    int saved_in = dup(STDIN_FILENO), saved_out = dup(STDOUT_FILENO);
    dup2(pipe_ends[0], STDIN_FILENO);
    // Input is a pipe, which stdio accepts, so the refusal has to come from checking the output
    // side separately, and the message must name that side.
    dup2(file, STDOUT_FILENO);
    bool opened = serial_line_open("stdio");
    std::string error = serial_line_error();
    dup2(saved_in, STDIN_FILENO);
    dup2(saved_out, STDOUT_FILENO);
    close(saved_in);
    close(saved_out);
    EXPECT_FALSE(opened);
    EXPECT_EQ(error, "standard output is a regular file, not a connection (a socket, a terminal or a pipe)");
    for (const auto& c : cases) close(c.fd);
}

TEST_F(comm_line_test, a_missing_device_is_reported_and_runs_without_a_port) {
    setenv("COMDEV", "/nonexistent/ttyS9", 1);
    com_open();
    EXPECT_FALSE(g_comm.is_open);
    EXPECT_EQ(g_comm.comm_port, 0);
    EXPECT_NE(g_comm.open_error.find("/nonexistent/ttyS9"), std::string::npos);
    setenv("COMDEV", "fd:notanumber", 1);
    // The failed open set the port to 0, so it is set again to let the second name start from a
    // configured port.
    g_comm.comm_port = 1;
    com_open();
    EXPECT_FALSE(g_comm.is_open);
}

}   // namespace
