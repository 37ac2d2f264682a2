// SPDX-License-Identifier: MIT
// Shared by the More prompt and display-file tests: a fresh temp directory
// to build files in byte by byte, an open caller line on the fake serial
// port, and what the caller received.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "bbs/records/pcboard_records.h"
#include "bbs/state/door_state.h"
#include "comm/serial_port.h"
#include "core/call.h"
#include "display/colour_codes.h"
#include "display/output.h"
#include "input/line_input.h"
#include "tests/fakes/fake_serial.h"
#include "tests/support/remote_caller.h"
#include "tests/support/reset.h"

inline constexpr std::size_t users_expert_offset = 98;   // 'Y' expert mode
inline constexpr std::size_t users_page_offset = 110;    // page length, 8-bit

// reset_all makes a fresh temp directory current (the file fake), so the
// files a test writes vanish with it.
struct files_test : ::testing::Test {
    void SetUp() override { open_caller(); }

    // A remote caller on COM1 with a page of 24 lines.
    static void open_caller() {
        reset_all();
        set_local_connect(false);
        set_exit_reason('K');   // no time-left notice in front of each More prompt
        g_comm.comm_port = 1;
        com_open();
        g_pcb.user_record[users_page_offset] = 24;
        fake_serial_clear_sent();
    }
    static std::string sent_so_far() {
        com_flush();
        return fake_serial_sent();
    }

    static void write_file(const std::string& name, std::string_view bytes) {
        std::ofstream out(name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
};

inline std::size_t count_of(std::string_view text, std::string_view part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
    return n;
}
