// SPDX-License-Identifier: MIT
// The caller's line open on the fake serial port (COM1) for a test of the
// driver, on the direct path or the BIOS one, and closed at its end.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include "comm/serial_port.h"
#include "core/call.h"
#include "tests/fakes/fake_serial.h"
#include "tests/support/reset.h"

inline void open_fake_line(bool direct_path = true) {
    reset_all();
    fake_serial_reset();
    set_local_connect(false);
    set_bios_serial(!direct_path);
    g_comm.comm_port = 1;
    com_open();
    ASSERT_TRUE(g_comm.is_open);
}

inline void close_fake_line() {
    fake_serial_set_carrier(false);   // a close drains only while a caller is there
    com_close();
}

// Every key the door can read now.
inline std::string keys_waiting() {
    std::string typed;
    while (com_char_ready()) typed += static_cast<char>(com_get_char());
    return typed;
}
