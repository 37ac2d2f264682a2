// SPDX-License-Identifier: MIT
// PCBoard's files for tests and for the sample BBS, built byte by byte from
// PCBoard's published layouts (PCBOARD.SYS offsets, the 400-byte USERS
// record, PCBOARD.DAT line numbers) and never from the door's own code.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct pcbsys_fixture {
    std::string display = "-1";                     // 0
    std::string printer = " 0";                     // 2
    std::string page_bell = " 0";                   // 4
    std::string caller_alarm = " 0";                // 6
    char sysop_flag = ' ';                          // 8
    std::string error_corrected = "-1";             // 9
    char graphics = 'Y';                            // 11
    char node_chat = 'A';                           // 12
    std::string port_speed = "38400";               // 13
    std::string connect_speed = "14400";            // 18
    std::uint16_t user_number = 1;                  // 23
    std::optional<std::string> user_number_chars;   // two raw characters in place of the number
    std::string first_name = "ANN";                 // 25
    std::string password = "SECRET";                // 40
    std::int16_t logon_minute = 600;                // 52
    std::int16_t added_minutes = 0;                 // 54
    std::string logon_time = "10:00";               // 56
    std::int16_t time_allowed = 60;                 // 61
    std::int16_t download_limit = 1024;             // 63
    std::uint8_t conference_byte = 0;               // 65
    std::int16_t time_adjustment = 0;               // 76
    std::int16_t credit_minutes = 0;                // 78
    std::string language;                           // 80
    std::string full_name = "ANN SMITH";            // 84
    std::int16_t minutes_left = 60;                 // 109
    char node = '1';                                // 111
    std::string event_time = "00:00";               // 112
    std::string event_active = " 0";                // 117
    std::uint8_t comm_port = 1;                     // 125
    std::uint16_t conference = 0;                   // 142
    // 128 (the v14 file) or more; bytes from 144 on come from `tail`, then a
    // counting pattern, so a lost or moved byte shows.
    std::size_t length = 128;
    std::vector<std::uint8_t> tail;
};

std::vector<std::uint8_t> pcbsys_bytes(const pcbsys_fixture& fixture);

struct users_fixture {
    std::string name = "ANN SMITH";            // 0, 25
    std::string city = "SPRINGFIELD, IL";      // 25, 24
    std::string password = "SECRET";           // 49, 12
    std::string data_phone = "555-0100";       // 61, 13
    std::string home_phone = "555-0199";       // 74, 13
    std::string date_last_on = "940101";       // 87, YYMMDD
    std::string time_last_on = "09:00";        // 93
    char expert = 'N';                         // 98
    std::string last_scan_date = "940101";     // 101
    std::uint8_t security = 20;                // 107
    std::uint16_t times_on = 12;               // 108
    std::uint8_t page_length = 23;             // 110
    std::uint16_t uploads = 3;                 // 111
    std::uint16_t downloads = 7;               // 113
    std::int32_t bytes_today = 0;              // 115, BASIC double
    std::string comment1 = "FIRST COMMENT";    // 123, 30
    std::string comment2 = "SECOND COMMENT";   // 153, 30
    std::int16_t minutes_today = 0;            // 183
    std::string expiry_date = "000000";        // 185
    std::uint8_t expired_security = 5;         // 191
    std::uint8_t last_conference = 0;          // 192
    std::int32_t total_downloaded = 0;         // 208, BASIC double
    std::int32_t total_uploaded = 0;           // 216, BASIC double
    std::uint8_t conference_shown = 0;         // 393
    std::uint8_t capture_number = 0;           // 394
    std::uint16_t extra_download_kb = 0;       // 396
    std::uint16_t conference_word = 0;         // 398
};

inline constexpr std::size_t users_record_bytes = 400;
std::vector<std::uint8_t> user_bytes(const users_fixture& fixture);
// An 8-byte BASIC (MBF) double holding a whole number.
std::array<std::uint8_t, 8> basic_double(std::int32_t value);

// PCBOARD.DAT: every line up to line_count; the lines the door reads by name
// (each member is the line's text exactly as stored), any line by number in
// `lines` (which wins over the named ones).
struct pcbdat_fixture {
    std::string version = "*** PCBoard Version 14.5 data file ***";   // 1
    std::string sysop_name = "THE SYSOP";                             // 2
    std::string local_graphics = "-1";                                // 5
    std::string users_path = "USERS";                                 // 29
    std::string caller_log_path = "CALLER";                           // 30
    std::string download_security_path = "FSEC";                      // 33
    std::string node_status_path = "USERNET.DAT";                     // 41
    std::string logoff_file = "LOGOFF";                               // 47
    std::string comm_port = "COM1";                                   // 52
    std::string off_hook_command = "ATH1M0";                          // 56
    std::string ignore_cts = " 0";                                    // 57
    std::string off_hook_after_call = " 0";                           // 61
    std::string input_filter_off = " 0";                              // 71
    std::string exit_after_logoff = " 0";                             // 78
    std::string subscription_mode = " 0";                             // 81
    std::string accept_escape = " 0";                                 // 82
    std::string keyboard_timeout = "5";                               // 89
    std::string multi_node = " 0";                                    // 90
    std::string node_number = "1";                                    // 91
    std::string node_check_interval = "10";                           // 93
    std::string board_name = "THE TEST BOARD";                        // 94
    std::string name_extension = ".ZIP";                              // 96
    std::array<std::string, 10> sysop_macros = {"MACRO 1", "MACRO 2", "MACRO 3", "MACRO 4", "MACRO 5",
                                                "MACRO 6", "MACRO 7", "MACRO 8", "MACRO 9", "MACRO 10"};
    std::string colour_number = "37";     // 110
    std::string colour_intensity = "0";   // 111
    std::string event_active = " 0";      // 112
    std::string event_time = "04:00";     // 113
    std::string event_margin = "5";       // 114
    std::string event_no_cut = " 0";      // 116
    std::string printer_port = "0";       // 119
    std::map<int, std::string> lines;
    int line_count = 180;
};

// The file's text, CR LF line ends.
std::string pcbdat_text(const pcbdat_fixture& fixture);

void write_file_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
void write_pcbsys(const std::filesystem::path& dir, const pcbsys_fixture& fixture);   // dir/PCBOARD.SYS
void write_pcbdat(const std::filesystem::path& dir, const pcbdat_fixture& fixture);   // dir/PCBOARD.DAT
void write_users(const std::filesystem::path& path, const std::vector<users_fixture>& records);

// A whole small BBS under dir: PCBOARD.SYS for record 2 (ANN SMITH on COM1),
// PCBOARD.DAT whose paths point into dir, USERS with three callers (the
// sysop first, for local runs), an empty caller log and a door configuration file.
void write_sample_bbs(const std::filesystem::path& dir);
