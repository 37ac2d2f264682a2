// SPDX-License-Identifier: MIT
// Shared by the input tests: a remote caller on the fake serial line, a sane
// PCBOARD.SYS (plenty of time left), what the caller received, and a probe
// that runs at every platform wait so a test can act in the middle of one.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "bbs/records/pcboard_dat.h"
#include "bbs/records/pcboard_records.h"
#include "bbs/state/door_state.h"
#include "comm/serial_port.h"
#include "display/output.h"
#include "input/key_input.h"
#include "input/line_input.h"
#include "platform/clock.h"
#include "screen/video_memory.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_serial.h"
#include "tests/fakes/fake_terminal.h"
#include "tests/support/remote_caller.h"
#include "tests/support/reset.h"
#include "tools/pcboard_fixture.h"

// Runs at each platform_wait (the fake asks its watched sources), before the
// clock moves. Bytes it feeds with probe_feed end that wait at once.
inline std::function<void()> wait_probe;
inline bool probe_fed = false;
inline void probe_feed(std::string_view bytes) {
    fake_serial_feed(bytes);
    probe_fed = true;
}
inline bool run_wait_probe() {
    if (wait_probe) wait_probe();
    bool fed = probe_fed;
    probe_fed = false;
    return fed;
}

struct input_test : ::testing::Test {
    void SetUp() override {
        reset_all();
        wait_probe = nullptr;
        probe_fed = false;
        fake_wait_watch(run_wait_probe);
        open_remote_caller();
    }
    void TearDown() override { wait_probe = nullptr; }

    // Every row of the local screen, one line each.
    static std::string screen() {
        std::string text;
        for (int row = 1; row <= 25; ++row) text += video_row_text(row) + "\n";
        return text;
    }
};

inline std::size_t count_of(std::string_view text, std::string_view part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
    return n;
}
