// SPDX-License-Identifier: MIT
// The tty controls beneath the driver's Ctrl-S and Ctrl-K, on a pty opened by
// its path as a serial port is: stopping and restarting the kernel's sending,
// dropping what it holds unsent, and the line's speed. (The driver uses them
// on serial ports only; its pacing is tested over the fake line.)
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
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

// Dropping the output is the kernel's flush of what the line holds unsent.
// A pty moves written bytes on to its other end from a work queue, and a
// flush drops only what is not moved yet, so whether "first" still arrives
// is a race no test can hold. What a pty does show every time is the flush
// itself: its other end, in packet mode, reads a FLUSHWRITE status.
TEST_F(tty_flow_test, discarding_flushes_what_the_line_holds_and_the_line_goes_on) {
    int packet_mode = 1;
    ASSERT_EQ(ioctl(master, TIOCPKT, &packet_mode), 0);
    ASSERT_EQ(send("first"), 5);
    serial_line_discard_output();
    EXPECT_EQ(serial_line_unsent(), 0u);
    ASSERT_EQ(send(" after"), 6);
    // Packets: a status byte alone, or TIOCPKT_DATA (0) and the data.
    bool flushed = false;
    std::string data;
    std::array<char, 4096> buffer;
    for (int waits = 0; !(flushed && data.ends_with(" after")) && waits < 40; ++waits) {
        pollfd ready{master, POLLIN, 0};
        poll(&ready, 1, 50);
        for (ssize_t n; (n = read(master, buffer.data(), buffer.size())) > 0;) {
            if (buffer[0] == TIOCPKT_DATA) data.append(buffer.data() + 1, static_cast<std::size_t>(n - 1));
            else if ((buffer[0] & TIOCPKT_FLUSHWRITE) != 0) flushed = true;
        }
    }
    EXPECT_TRUE(flushed) << "the line's unsent text was never flushed";
    EXPECT_TRUE(data == " after" || data == "first after") << data;   // the line goes on either way
}

}   // namespace
