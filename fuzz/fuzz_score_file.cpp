// SPDX-License-Identifier: MIT
// The top-score file of any content, and any margin: either the file is
// refused through the fatal road, or the table written back holds at most
// twenty entries, best first, and reads back as written.
#include <fstream>

#include "bbs/records/pcboard_records.h"
#include "fuzz/fuzz_support.h"
#include "game/game_state.h"
#include "game/score_file.h"

namespace {

std::int16_t margin = 0;

struct written_entry {
    std::string name;
    std::int32_t score;
};

// HALVORIC.SCO as a name line and a score line per entry, CR LF ends.
std::vector<written_entry> parse_written(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            lines.push_back(line);
            line.clear();
            ++i;
        } else {
            line += static_cast<char>(bytes[i]);
        }
    }
    if (!line.empty()) fuzz_fail("score file does not end with a line end");
    if (lines.size() % 2 != 0) fuzz_fail("score file has a name without a score");
    std::vector<written_entry> entries;
    for (std::size_t i = 0; i < lines.size(); i += 2) entries.push_back({lines[i], std::stoi(lines[i + 1])});
    return entries;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    fuzz_reset();
    margin = static_cast<std::int16_t>(data[0] | (data[1] << 8));
    fuzz_write_file(score_file_name, {data + 2, size - 2});
    const std::string caller = "ANN SMITH";
    std::fill(g_pcb.user_record.begin(), g_pcb.user_record.begin() + 25, ' ');
    std::copy(caller.begin(), caller.end(), g_pcb.user_record.begin());
    if (fuzz_run([] { record_score(score_file_name, margin); }) != -1) return 0;

    std::vector<written_entry> entries = parse_written(fuzz_read_file(score_file_name));
    if (entries.size() > score_slots) fuzz_fail("more than twenty entries");
    if (entries.size() != static_cast<std::size_t>(g_game.score_count)) fuzz_fail("entries written != table");
    for (std::size_t i = 1; i < entries.size(); ++i)
        if (entries[i - 1].score < entries[i].score) fuzz_fail("scores not best first");
    // Read back: the next game must find the same table.
    std::vector<written_entry> before = entries;
    game_reset();
    if (fuzz_run([] { record_score(score_file_name, INT16_MIN); }) != -1) fuzz_fail("own score file refused");
    entries = parse_written(fuzz_read_file(score_file_name));
    for (const auto& entry : before) {
        bool kept = false;
        for (const auto& now : entries) kept = kept || (now.name == entry.name && now.score == entry.score);
        if (!kept && before.size() < score_slots) fuzz_fail("an entry lost on re-reading the file");
    }
    return 0;
}
