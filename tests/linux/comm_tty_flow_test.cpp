// SPDX-License-Identifier: MIT
// The tty controls beneath the driver's Ctrl-S and Ctrl-K, on a pty opened by
// its path as a serial port is: stopping and restarting the kernel's sending,
// dropping what it holds unsent, and the line's speed. (The driver uses them
// on serial ports only; its pacing is tested over the fake line.)
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/serial_line.h"

namespace {

struct tty_flow_test : ::testing::Test {
    int master = -1;
    int slave = -1;
    void SetUp() override {
        char name[128];
        ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        termios settings{};
        tcgetattr(slave, &settings);
        cfsetospeed(&settings, B9600);
        cfsetispeed(&settings, B9600);
        tcsetattr(slave, TCSANOW, &settings);
        ASSERT_TRUE(serial_line_open(name)) << serial_line_error();
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    }
    void TearDown() override {
        serial_line_close();
        close(slave);
        close(master);
    }
    int send(std::string_view text) {
        return serial_line_write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
    // What the caller's end can read now (after a moment for the pty to pass it on).
    std::string arrived() {
        std::string got;
        pollfd ready{master, POLLIN, 0};
        poll(&ready, 1, 50);
        std::array<char, 4096> buffer;
        for (ssize_t n; (n = read(master, buffer.data(), buffer.size())) > 0;)
            got.append(buffer.data(), static_cast<std::size_t>(n));
        return got;
    }
    // What the caller's end reads until it has read `last` (or 2 s pass, on
    // a machine far too loaded for the pty to have passed it on).
    std::string arrived_through(std::string_view last) {
        std::string got;
        std::array<char, 4096> buffer;
        for (int waits = 0; !got.ends_with(last) && waits < 40; ++waits) {
            pollfd ready{master, POLLIN, 0};
            poll(&ready, 1, 50);
            for (ssize_t n; (n = read(master, buffer.data(), buffer.size())) > 0;)
                got.append(buffer.data(), static_cast<std::size_t>(n));
        }
        return got;
    }
};

TEST_F(tty_flow_test, a_stopped_line_sends_nothing_until_it_is_restarted) {
    EXPECT_EQ(serial_line_speed_bps(), 9600u);
    serial_line_hold_output(true);
    EXPECT_LE(send("held text"), 9);
    EXPECT_EQ(arrived(), "");
    serial_line_hold_output(false);
    std::string rest = "held text";
    int taken = send(rest);
    ASSERT_GE(taken, 0);
    // Whatever the stopped line took is sent first; the rest follows.
    std::string got = arrived();
    EXPECT_TRUE(got == "held text" || got == "held text" + rest.substr(0, static_cast<std::size_t>(taken)) ||
                got == rest.substr(0, static_cast<std::size_t>(taken)))
        << got;
}

// A pty passes what is written straight to its other end's input, where it
// waits until that end reads it; dropping the output drops it there too
// (the kernel's pty flushes its partner's input), so what the caller has not
// read is gone and what follows arrives alone. The kernel hands the bytes
// on from a work queue, and once in some hundreds of runs the flush comes
// before they are there to drop: a few tries show the drop whatever the
// machine's load, and a discard that does nothing never shows it.
TEST_F(tty_flow_test, discarding_drops_what_the_caller_has_not_read_and_the_line_goes_on) {
    bool dropped = false;
    for (int attempt = 0; attempt < 5 && !dropped; ++attempt) {
        ASSERT_EQ(send("first"), 5);
        serial_line_discard_output();
        EXPECT_EQ(serial_line_unsent(), 0u);
        ASSERT_EQ(send(" after"), 6);
        const std::string got = arrived_through(" after");
        ASSERT_TRUE(got == " after" || got == "first after") << got;   // the line goes on either way
        dropped = got == " after";
    }
    EXPECT_TRUE(dropped) << "the unread text was never dropped";
}

}   // namespace
