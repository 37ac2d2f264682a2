// SPDX-License-Identifier: MIT
#include "bbs/records/door_settings.h"

#include "bbs/records/pcboard_dat.h"
#include "bbs/state/door_state.h"
#include "core/text_file.h"
#include "core/text_utils.h"

namespace {

constexpr int fixed_lines = 8;
constexpr std::size_t line_capacity = 255;
constexpr std::int16_t default_idle_minutes = 10;
// No row in setting_table changes this value, so apply_board_settings passes 10 whatever the file
// says.
constexpr std::int16_t default_node_check_seconds = 10;

// Accepts every value, even an empty one: "CALLER_LOG=" leaves the setting present but empty.
bool take_text(std::optional<std::string>& setting, std::string_view value) {
    setting = std::string(value);
    return true;
}

bool take_minutes(std::optional<std::int16_t>& setting, std::string_view value) {
    auto minutes = whole_number(value);
    // The range is checked before the cast, so narrowing loses nothing. 1440 passes; 1441 is
    // refused and the earlier value stays.
    if (!minutes || *minutes < 0 || *minutes > 1440) return false;
    setting = static_cast<std::int16_t>(*minutes);
    return true;
}

bool take_flag(std::optional<bool>& setting, std::string_view value) {
    std::string word = upper_copy(value);
    if (word == "Y" || word == "YES" || word == "1" || word == "-1" || word == "ON") setting = true;
    else if (word == "N" || word == "NO" || word == "0" || word == "OFF") setting = false;
    else return false;
    return true;
}

// One row per setting: adding a setting is adding a row.
struct setting_row {
    std::string_view name;
    // A plain function pointer, so the lambdas in the table cannot capture and reach
    // g_door_settings directly.
    bool (*take)(std::string_view value);
};

// Names must be in upper case here, because take_door_setting raises the name to upper case before
// comparing.
constexpr setting_row setting_table[] = {
    {"CALLER_LOG", [](std::string_view v) { return take_text(g_door_settings.caller_log, v); }},
    {"NODE_STATUS", [](std::string_view v) { return take_text(g_door_settings.node_status, v); }},
    {"IDLE_MINUTES", [](std::string_view v) { return take_minutes(g_door_settings.idle_minutes, v); }},
    {"MULTI_NODE", [](std::string_view v) { return take_flag(g_door_settings.multi_node, v); }},
    {"CHARSET", [](std::string_view v) { return take_text(g_door_settings.charset, v); }},
};

// The result is a view into the caller's text and must not outlive it; text of only blanks and
// tabs gives an empty view.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}   // namespace

bool take_door_setting(std::string_view line) {
    // Splits at the first '=', so a value may contain more of them. " idle_minutes = 15" gives the
    // name IDLE_MINUTES and stores 15.
    auto equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    std::string name = upper_copy(trimmed(line.substr(0, equals)));
    std::string_view value = trimmed(line.substr(equals + 1));
    for (const auto& row : setting_table)
        if (row.name == name) return row.take(value);
    return false;
}

void read_door_settings() {
    if (g_door.config_file_name == "NONE") return;
    text_file config;
    assign_file(config, g_door.config_file_name);
    // A file that cannot be opened is no error: the settings stay as they were, and those not set
    // get their defaults later.
    if (text_try_reset(config) != 0) return;
    std::string line;
    for (int number = 1; !text_eof(config); ++number) {
        text_read_line(config, line, line_capacity);
        // The result is ignored, so a bad line does not stop the reading; when a name occurs
        // twice, the last accepted value wins.
        if (number > fixed_lines) take_door_setting(line);
    }
    text_close(config);
}

void apply_board_settings() {
    // Call this after read_door_settings and once node_text is set: with MULTI_NODE=Y, a log named
    // CALLER and node text 3, take_board_settings makes CALLER3. An explicit IDLE_MINUTES=0 is
    // kept, since value_or replaces only a missing value.
    take_board_settings({
        .caller_log_path = g_door_settings.caller_log.value_or(""),
        .node_status_path = g_door_settings.node_status.value_or(""),
        .keyboard_timeout_minutes = g_door_settings.idle_minutes.value_or(default_idle_minutes),
        .multi_node = g_door_settings.multi_node.value_or(false),
        .node_check_interval = default_node_check_seconds,
    });
}
