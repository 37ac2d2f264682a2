// SPDX-License-Identifier: MIT
// Shared by the fatal-road tests: a caller on the fake line, a caller log,
// a controlled clock, and what a fatal exit left behind.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "bbs/records/pcboard_dat.h"
#include "bbs/records/pcboard_records.h"
#include "bbs/records/pcboard_sys_fields.h"
#include "bbs/state/door_state.h"
#include "comm/serial_port.h"
#include "core/call.h"
#include "display/output.h"
#include "screen/video_memory.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_files.h"
#include "tests/fakes/fake_process.h"
#include "tests/fakes/fake_serial.h"
#include "tests/fakes/fake_terminal.h"
#include "tests/support/reset.h"

inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_text(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The lines of a CR LF text file.
inline std::vector<std::string> crlf_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(text.substr(start, at - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

struct fatal_test : ::testing::Test {
    void SetUp() override {
        reset_all();
        fake_serial_reset();
        fake_terminal_reset();
        wall_time wall;
        wall.year = 2026;
        wall.month = 6;
        wall.day = 10;
        wall.hour = 10;
        wall.minute = 30;
        fake_clock_set_wall(wall);
        g_door.door_name = "HALVORIC";
        g_door.kit_version = "3.40 of 04-01-91";
        g_door.user_name = "ANN SMITH";
        g_pcbdat.loaded = true;
        g_pcbdat.node_text = '3';
        g_pcbdat.caller_log_path = "CALLER";
        write_text("CALLER", "");
        g_pcb.pcbsys_record[0] = '-';   // the local display is on
        hand_down_pcbsys_flags();       // as the record's writers hand its flags down
    }

    static void remote_caller() {
        set_local_connect(false);
        g_comm.comm_port = 1;
        com_open();
        fake_serial_clear_sent();
    }

    // The exit code of the call, which must end the program.
    static int exit_code_of(const std::function<void()>& call) {
        try {
            call();
        } catch (const fake_exit& e) {
            return e.code;
        }
        ADD_FAILURE() << "the call returned";
        return -1;
    }

    static std::string screen() {
        std::string text;
        for (int y = 1; y <= 25; ++y) text += video_row_text(y) + "\n";
        return text;
    }
    static std::vector<std::string> error_file() { return crlf_lines(read_text("$door.err")); }
    static std::vector<std::string> caller_log() { return crlf_lines(read_text("CALLER")); }
    // The message line of the only "$door.err" entry.
    static std::string reported() {
        auto lines = error_file();
        return lines.size() == 2 ? lines[1] : "<" + std::to_string(lines.size()) + " lines>";
    }
};
