// SPDX-License-Identifier: MIT
// A fresh BBS directory per test (the fake file seam's temp directory), the
// PCBoard files built byte by byte, a controlled clock, and what a fatal exit
// reported.
#pragma once
#include <gtest/gtest.h>
#include <algorithm>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bbs/records/pcboard_dat.h"
#include "bbs/records/pcboard_records.h"
#include "bbs/state/door_state.h"
#include "display/macros.h"
#include "platform/clock.h"
#include "program/startup.h"
#include "screen/video_memory.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_env.h"
#include "tests/fakes/fake_files.h"
#include "tests/fakes/fake_process.h"
#include "tests/support/reset.h"
#include "tools/pcboard_fixture.h"

inline std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string file_text(const std::filesystem::path& path) {
    auto bytes = file_bytes(path);
    return {bytes.begin(), bytes.end()};
}

// The names of the files in dir, sorted.
inline std::vector<std::string> files_in(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline void set_wall(int hour, int minute, int day = 10) {
    wall_time wall;
    wall.year = 2026;
    wall.month = 6;
    wall.day = static_cast<std::uint8_t>(day);
    wall.hour = static_cast<std::uint8_t>(hour);
    wall.minute = static_cast<std::uint8_t>(minute);
    fake_clock_set_wall(wall);
}

struct bbs_test : ::testing::Test {
    std::filesystem::path dir;   // PCBoard's directory
    pcbsys_fixture sys;
    pcbdat_fixture dat;
    std::vector<users_fixture> users{users_fixture{}, users_fixture{}, users_fixture{}};

    // The door started as a host starts it: the program's name, then args.
    void start(std::vector<std::string> args) {
        args.insert(args.begin(), "halvoric");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        door_units_init(static_cast<int>(argv.size()), argv.data());
        door_startup();
    }

    void SetUp() override {
        reset_all();
        sys = {};
        dat = {};
        users.assign(3, users_fixture{});
        dir = fake_files_dir();
        dat.users_path = (dir / "USERS").string();
        dat.caller_log_path = (dir / "CALLER").string();
        dat.logoff_file = (dir / "LOGOFF").string();
        users[0].name = "THE SYSOP";
        users[1].name = "ANN SMITH";
        users[2].name = "CAROL WHITE";
        sys.user_number = 2;
        set_wall(10, 30);
    }

    void write_bbs() {
        write_pcbsys(dir, sys);
        write_pcbdat(dir, dat);
        write_users(dir / "USERS", users);
        write_file_bytes(dir / "CALLER", {});
    }

    // The command line the door was started with.
    void command_line(std::vector<std::string> args) {
        g_door.args = std::move(args);
        if (g_door.args.size() >= 1) g_door.config_file_name = g_door.args[0];
        if (g_door.args.size() >= 2) g_door.pcb_dir = g_door.args[1];
        g_door.pcbsys_path = (dir / "PCBOARD.SYS").string();
        g_door.door_bat_path = (dir / "$DOOR.BAT").string();
    }

    // Runs f, which must end the program; returns the exit code.
    template <class F>
    int exit_code_of(F&& f) {
        try {
            f();
        } catch (const fake_exit& e) {
            return e.code;
        }
        ADD_FAILURE() << "the program did not end";
        return -1;
    }

    // The message of the fatal exit: the error file's when there is one,
    // otherwise what the local screen shows of it.
    static std::string fatal_text(const std::string& captured) {
        if (std::filesystem::exists("$door.err")) return file_text("$door.err");
        std::string text = captured;
        for (int row = 1; row <= g_video.rows; ++row) text += video_row_text(row) + "\n";
        return text;
    }

    template <class F>
    std::string fatal_report(F&& f, int expected_code = 99) {
        testing::internal::CaptureStderr();
        int code = exit_code_of(f);
        std::string captured = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, expected_code);
        return fatal_text(captured);
    }

    std::vector<std::uint8_t> user_on_disk(int n) {
        auto all = file_bytes(dir / "USERS");
        auto from = all.begin() + (n - 1) * 400;
        return {from, from + 400};
    }
};
