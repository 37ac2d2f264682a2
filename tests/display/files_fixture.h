// Shared by the More prompt and display-file tests: a fresh temp directory
// to build files in byte by byte, an open caller line on the fake serial
// port, and what the caller received.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "bbs/door_state.h"
#include "bbs/pcboard_records.h"
#include "comm/serial_port.h"
#include "display/colour_codes.h"
#include "display/output.h"
#include "input/line_input.h"
#include "tests/fakes/fake_serial.h"
#include "tests/support/reset.h"

inline constexpr std::size_t users_expert_offset = 98;    // 'Y' expert mode
inline constexpr std::size_t users_page_offset = 110;     // page length, 8-bit

struct files_test : ::testing::Test {
    std::filesystem::path old_dir;
    std::filesystem::path dir;

    void SetUp() override {
        reset_all();
        old_dir = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "dfiles-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        std::filesystem::current_path(dir);
        // A remote caller on COM1 with a page of 24 lines.
        door.local_connect = false;
        door.exit_reason = 'K';     // no time-left notice in front of each More prompt
        comm.comm_port = 1;
        com_open();
        pcb.user_record[users_page_offset] = 24;
        fake_serial_clear_sent();
    }
    void TearDown() override {
        std::filesystem::current_path(old_dir);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    static void write_file(const std::string& name, std::string_view bytes) {
        std::ofstream out(name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // What the caller received since the last call.
    static std::string sent() {
        std::string text = fake_serial_sent();
        fake_serial_clear_sent();
        return text;
    }
};

inline std::size_t count_of(std::string_view text, std::string_view part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
    return n;
}
