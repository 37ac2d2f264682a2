// SPDX-License-Identifier: MIT
// The game's one record: configuration, scores, the generator and the
// top-score table. Nothing of it survives the visit except what the score
// file and the bulletins keep.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::string_view game_name = "Halvoric";
inline constexpr std::string_view game_version = "2.1a";
inline constexpr std::string_view build_date = "06/10/92";

inline constexpr std::size_t score_slots = 20;
inline constexpr std::string_view score_file_name = "HALVORIC.SCO";
inline constexpr std::string_view empty_filler_name = "<EMPTY>";

struct score_entry {
    std::string name;         // at most 255; the 25-character USERS name for entries we add
    std::int32_t score = 0;   // kept within the 16-bit signed range
};

enum class bulletin_kind : std::uint8_t { plain = 0, ansi = 1, atx = 2 };

struct game_state {
    // From the game configuration file.
    std::string bbs_name;                        // line 3, at most 255
    std::array<std::string, 3> bulletin_paths;   // lines 6, 7, 8: plain, ANSI, @X codes

    std::int16_t human_score = 0;
    std::int16_t computer_score = 0;
    std::int16_t round = 1;   // 1..10
    bool won = false;

    // The dice generator; seeded from the time of day, settable by tests.
    std::uint32_t seed = 0;

    // Slots 1..20 (slot 0 unused); slots above score_count hold the filler.
    std::array<score_entry, score_slots + 1> score_table{};
    std::int16_t score_count = 0;
};

inline game_state g_game;
inline void game_reset() { g_game = {}; }

// The game's record is written through these.
// The game configuration file: line 3, and lines 6..8 (index 0 plain, 1 ANSI,
// 2 @X codes; another index changes nothing).
void set_bbs_name(std::string name);
void set_bulletin_path(std::size_t index, std::string path);
// A new game: no points on either side, round 1.
void start_game_scores();
void next_round();
void set_game_won(bool won);
void set_human_score(std::int16_t score);
void set_computer_score(std::int16_t score);
void set_seed(std::uint32_t seed);
// The top-score table: emptied, one more entry after the last, or one
// slot (1..score_slots; another slot changes nothing) replaced.
void clear_scores();
void add_score(score_entry entry);
void put_score(std::size_t slot, score_entry entry);
