// SPDX-License-Identifier: MIT
// Shared by the console tests: a fresh start with the fake terminal, a
// 25-row screen, and helpers to read the screen grid.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "screen/local_screen.h"
#include "screen/video_memory.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_terminal.h"
#include "tests/support/reset.h"

struct console_test : ::testing::Test {
    void SetUp() override {
        reset_all();
        fake_terminal_reset();   // after the clock's reset: it registers the keyboard with the wait
    }
    // The characters of a screen row with trailing blanks removed.
    static std::string row(int y) {
        std::string text = video_row_text(y);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    static std::uint8_t attr_at(int x, int y) { return video_cell(x, y).attr; }
};
