// SPDX-License-Identifier: MIT
// Shared by the tests of the sysop's functions that run during a call: a
// remote caller on the fake serial line, the console on a 25-row fake
// terminal, and a script of keys that are typed one step at a time, each step
// only once the door is waiting for input, so that keys from the caller and
// from the sysop arrive in the order the test gives.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <string_view>

#include "bbs/records/pcboard_records.h"
#include "bbs/state/door_state.h"
#include "comm/serial_port.h"
#include "screen/local_screen.h"
#include "screen/video_memory.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_serial.h"
#include "tests/fakes/fake_terminal.h"
#include "tests/support/remote_caller.h"
#include "tests/support/reset.h"
#include "tools/pcboard_fixture.h"

struct typed_step {
    bool from_caller;
    std::string keys;
    bool hang_up = false;   // the caller's carrier drops instead
};
inline std::deque<typed_step> typing_script;

// Called by the fake wait: the next step is typed when nothing is waiting.
inline bool type_next_step() {
    if (typing_script.empty()) return false;
    typed_step step = typing_script.front();
    typing_script.pop_front();
    if (step.hang_up) fake_serial_set_carrier(false);
    else if (step.from_caller) fake_serial_feed(step.keys);
    else fake_terminal_keys(step.keys);
    return true;
}

struct call_test : ::testing::Test {
    void SetUp() override {
        reset_all();
        typing_script.clear();
        fake_wait_watch(type_next_step);
        g_door.door_name = "HALVORIC";
        console_init();
        caller_window();
        open_remote_caller();
    }
    void TearDown() override { typing_script.clear(); }

    static void caller_types(std::string_view keys) { typing_script.push_back({true, std::string(keys)}); }
    static void sysop_types(std::string_view keys) { typing_script.push_back({false, std::string(keys)}); }
    static void caller_hangs_up() { typing_script.push_back({true, "", true}); }

    // A screen row with trailing blanks removed.
    static std::string row(int y) {
        std::string text = video_row_text(y);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    // The first screen row holding the text; 0 when none does.
    static int row_with(std::string_view text) {
        for (int y = 1; y <= g_video.rows; ++y)
            if (video_row_text(y).find(text) != std::string::npos) return y;
        return 0;
    }
};
