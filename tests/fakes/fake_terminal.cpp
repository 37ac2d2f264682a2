// SPDX-License-Identifier: MIT
#include "tests/fakes/fake_terminal.h"

#include <deque>

#if __has_include("tests/fakes/fake_clock.h")
#include "tests/fakes/fake_clock.h"
// Plays the sysop's terminal in memory: keys come from a queue the test fills, painted cells go
// into shown, and other calls are counted or collected in record. terminal_open settles the mode
// and blanks the picture, and painting has an effect only while that mode is direct. Where the
// fake clock is present, fake_terminal_reset also has waits watch the key queue.
#define FAKE_TERMINAL_WATCH 1
#endif

namespace {

struct fake_terminal_state {
    terminal_mode available = terminal_mode::direct;
    int rows = 25;
    int columns = 80;
    terminal_mode current = terminal_mode::off;
    std::deque<std::uint8_t> keys;
    fake_terminal_record record;
    fake_terminal_run run;
    std::vector<terminal_cell> shown;   // rows x 80
    std::string note;                   // terminal_note_after_close
};

fake_terminal_state fake;

}   // namespace

void fake_terminal_reset() {
    fake = {};
#ifdef FAKE_TERMINAL_WATCH
    // Has to follow fake_clock_reset, which drops the watched sources.
    fake_wait_watch(fake_terminal_has_key);
#endif
}

void fake_terminal_set(terminal_mode mode, int rows) {
    fake.available = mode;
    fake.rows = rows;
}

void fake_terminal_resize(int columns, int rows) {
    fake.columns = columns;
    fake.rows = rows;
    // The picture is blanked, so only what is painted after the resize shows. Negative rows count
    // as 0, since the cast would make them a huge size.
    fake.shown.assign(static_cast<std::size_t>(rows > 0 ? rows : 0) * 80, terminal_cell{});
}

void fake_terminal_keys(std::initializer_list<std::uint8_t> keys) {
    fake.keys.insert(fake.keys.end(), keys.begin(), keys.end());
}

void fake_terminal_keys(std::string_view keys) {
    // The cast keeps bytes above 127 as 128 to 255 where char is signed.
    for (char c : keys) fake.keys.push_back(static_cast<std::uint8_t>(c));
}

bool fake_terminal_has_key() { return !fake.keys.empty(); }
std::size_t fake_terminal_keys_left() { return fake.keys.size(); }
const fake_terminal_record& fake_terminal() { return fake.record; }
fake_terminal_run& fake_terminal_runs() { return fake.run; }

terminal_mode terminal_open(terminal_mode wanted, bool caller_on_stdio) {
    ++fake.record.opens;
    fake.record.caller_on_stdio = caller_on_stdio;
    // An available mode of off wins over any wish; otherwise the wanted mode is granted as asked.
    if (fake.available == terminal_mode::off || wanted == terminal_mode::off) fake.current = terminal_mode::off;
    else fake.current = wanted;
    fake.shown.assign(static_cast<std::size_t>(fake.rows > 0 ? fake.rows : 0) * 80, terminal_cell{});
    return fake.current;
}

void terminal_close() {
    // A second close finds the mode off and leaves the recorded note alone.
    if (fake.current == terminal_mode::direct) fake.record.note_after_close = fake.note;
    fake.current = terminal_mode::off;
}
void terminal_note_after_close(std::string_view text) {
    if (fake.current == terminal_mode::direct) fake.note += text;
}
terminal_mode terminal_current_mode() { return fake.current; }
int terminal_rows() { return fake.rows; }
int terminal_columns() { return fake.columns; }
int terminal_fd() { return -1; }
void terminal_paint_row(int row, std::span<const terminal_cell> cells) {
    if (fake.current != terminal_mode::direct || row < 1 || row > fake.rows) return;
    // Cells past column 80 are dropped, and a shorter span leaves the rest of the row as it was.
    for (std::size_t x = 0; x < 80 && x < cells.size(); ++x)
        fake.shown[static_cast<std::size_t>(row - 1) * 80 + x] = cells[x];
}

terminal_cell fake_terminal_cell(int x, int y) {
    if (x < 1 || x > 80 || y < 1 || y > fake.rows || fake.shown.empty()) return {};
    // Rows lie one after another, 80 cells each: column 3 of row 2 is index 82.
    return fake.shown[static_cast<std::size_t>(y - 1) * 80 + static_cast<std::size_t>(x - 1)];
}

std::string fake_terminal_row(int y) {
    std::string text;
    // A row outside the screen still gives 80 characters, made from blank cells.
    for (int x = 1; x <= 80; ++x) text += static_cast<char>(fake_terminal_cell(x, y).ch);
    return text;
}
void terminal_show(int, int) { ++fake.record.paints; }
void terminal_stream(std::string_view text) { fake.record.streamed += text; }
void terminal_beep() { ++fake.record.beeps; }
bool terminal_key_waiting() { return !fake.keys.empty(); }

std::uint8_t terminal_read_key() {
    // 255 is the answer when no key waits, so the call never blocks.
    if (fake.keys.empty()) return 255;
    std::uint8_t key = fake.keys.front();
    fake.keys.pop_front();
    return key;
}

void terminal_suspend() { ++fake.record.suspends; }
void terminal_resume() {
    ++fake.record.resumes;
    for (terminal_cell& cell : fake.shown) cell = {'#', 0x4F};   // the child's leftovers
}

int terminal_run_program(std::string_view program, std::string_view banner) {
    fake_terminal_run& run = fake.run;
    ++run.count;
    run.program = std::string(program);
    run.banner = std::string(banner);
    terminal_suspend();
    // Read between the suspend and the resume, when the suspends are one ahead if earlier ones
    // were paired.
    run.suspended_during = fake.record.suspends > fake.record.resumes;
    // Calling an empty std::function would throw, so a test without a hook skips it.
    if (run.during) run.during();
    terminal_resume();
    // Read after the hook, which can therefore still set the status through fake_terminal_runs.
    return run.status;
}
