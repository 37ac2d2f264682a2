// SPDX-License-Identifier: MIT
// pcboard_files: writes the PCBoard files of the sample BBS and of a node,
// the way PCBoard leaves them for a door, with the fixture writer the test
// suite uses too (PCBoard's published layouts, byte by byte).
//
//   pcboard_files sample DIR
//       PCBOARD.DAT (relative paths, resolved against the directory the door
//       runs in), USERS with the sysop as record 1 and four callers,
//       HALVORIC.CNF, USERNET.DAT, FSEC and an empty caller log.
//   pcboard_files node DIR NODE USERS RECORD [--graphics Y|N|7]
//                [--minutes N] [--connect SPEED] [--time HH:MM]
//       DIR/PCBOARD.SYS for the caller of USERS record RECORD on node NODE,
//       logged on now (or at --time), and DIR/PCBOARD.DAT for that node.
//   pcboard_files adduser USERS NAME
//       appends a record for a new caller and prints its record number.
//   pcboard_files find USERS NAME
//       prints the record number of NAME (case-insensitive), or 0.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/pcboard_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr int usage_exit = 2;

int usage() {
    std::cerr << "usage: pcboard_files sample DIR\n"
                 "       pcboard_files node DIR NODE USERS RECORD [--graphics Y|N|7] [--minutes N]\n"
                 "                          [--connect SPEED] [--time HH:MM]\n"
                 "       pcboard_files adduser USERS NAME\n"
                 "       pcboard_files find USERS NAME\n";
    return usage_exit;
}

std::string upper(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string trim_right(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
}

// The board's settings, the same for the sample and every node but the node
// number. Paths are relative: the door resolves them against the directory
// it runs in, where the shared files (USERS, the caller log, the top scores,
// the display files) live.
pcbdat_fixture board_settings(const std::string& node) {
    pcbdat_fixture dat;
    dat.sysop_name = "SYSOP";
    dat.local_graphics = "-1";
    dat.users_path = "USERS";
    dat.caller_log_path = "CALLER";
    dat.download_security_path = "FSEC";
    dat.node_status_path = "USERNET.DAT";
    dat.logoff_file = "LOGOFF";
    dat.comm_port = "COM1";
    dat.keyboard_timeout = "5";
    // One caller log for every node: the door appends a line per open.
    dat.multi_node = " 0";
    dat.node_number = node;
    dat.board_name = "MORROWFEN SAMPLE BBS";
    dat.sysop_macros = {"Hello from the sysop!", "Please hold on a moment.", "Good luck!", "", "", "", "", "", "",
                        "Thanks for calling!"};
    dat.colour_number = "37";
    dat.colour_intensity = "0";
    dat.event_active = " 0";
    dat.event_time = "04:00";
    dat.event_margin = "5";
    return dat;
}

users_fixture caller(const std::string& name, const std::string& city, std::uint8_t security) {
    users_fixture u;
    u.name = name;
    u.city = city;
    u.password = "";
    u.data_phone = "555-0100";
    u.home_phone = "555-0199";
    u.security = security;
    u.times_on = 1;
    u.uploads = 0;
    u.downloads = 0;
    u.comment1 = "";
    u.comment2 = "";
    u.page_length = 23;
    return u;
}

std::vector<std::uint8_t> text_bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Node status records of 53 bytes: status, paged node, node number, name, city.
std::vector<std::uint8_t> node_status_bytes(int nodes) {
    std::vector<std::uint8_t> bytes;
    for (int node = 1; node <= nodes; ++node) {
        std::vector<std::uint8_t> rec(53, ' ');
        rec[2] = static_cast<std::uint8_t>(node < 10 ? ' ' : '0' + node / 10 % 10);   // right-aligned in two
        rec[3] = static_cast<std::uint8_t>('0' + node % 10);
        bytes.insert(bytes.end(), rec.begin(), rec.end());
    }
    return bytes;
}

int write_sample(const fs::path& dir) {
    fs::create_directories(dir);
    write_pcbdat(dir, board_settings("1"));
    users_fixture sysop = caller("SYSOP", "MORROWFEN", 110);
    sysop.expert = 'Y';
    sysop.comment1 = "THE SYSOP";
    write_users(dir / "USERS",
                {sysop, caller("ANN SMITH", "SPRINGFIELD, IL", 20), caller("BOB JONES", "DAYTON, OH", 20),
                 caller("CAROL WHITE", "ALBANY, NY", 20), caller("DAVE BROWN", "FRESNO, CA", 10)});
    // Line 1 chooses the interrupt-driven driver; 3 is the board's name;
    // 6 to 8 are the plain, ANSI and @X-code top-players bulletins.
    write_file_bytes(dir / "HALVORIC.CNF", text_bytes("INTERRUPT\r\n"
                                                      "HALVORIC\r\n"
                                                      "Morrowfen Sample BBS\r\n"
                                                      "\r\n"
                                                      "\r\n"
                                                      "TOPSCORE.TXT\r\n"
                                                      "TOPSCORE.ANS\r\n"
                                                      "TOPSCORE.PCB\r\n"));
    write_file_bytes(dir / "USERNET.DAT", node_status_bytes(8));
    // Download security: directory, file pattern, level, password.
    // The board's own files are never shown on a DISP request.
    write_file_bytes(dir / "FSEC", text_bytes(",PCBOARD.*,255,\r\n"
                                              ",USERS*,255,\r\n"
                                              ",CALLER*,255,\r\n"
                                              ",*.SYS,255,\r\n"
                                              ",*.SCO,255,\r\n"));
    write_file_bytes(dir / "CALLER", {});
    return 0;
}

std::vector<std::uint8_t> read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string record_name(const std::vector<std::uint8_t>& users, std::size_t record) {
    std::size_t at = (record - 1) * users_record_bytes;
    return trim_right(std::string(users.begin() + static_cast<std::ptrdiff_t>(at),
                                  users.begin() + static_cast<std::ptrdiff_t>(at + 25)));
}

std::size_t find_user(const std::vector<std::uint8_t>& users, const std::string& name) {
    std::size_t count = users.size() / users_record_bytes;
    for (std::size_t record = 1; record <= count; ++record)
        if (upper(record_name(users, record)) == upper(trim_right(name))) return record;
    return 0;
}

bool parse_int(const std::string& text, long& value) {
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0';
}

int write_node(int argc, char** argv) {
    if (argc < 6) return usage();
    fs::path dir = argv[2];
    long node = 0;
    long record = 0;
    if (!parse_int(argv[3], node) || node < 1 || node > 99) {
        std::cerr << "pcboard_files: bad node number " << argv[3] << "\n";
        return usage_exit;
    }
    auto users = read_all(argv[4]);
    if (!parse_int(argv[5], record) || record < 1 ||
        static_cast<std::size_t>(record) * users_record_bytes > users.size()) {
        std::cerr << "pcboard_files: no record " << argv[5] << " in " << argv[4] << "\n";
        return 1;
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    int logon_minute = local.tm_hour * 60 + local.tm_min;
    pcbsys_fixture sys;
    sys.time_allowed = 60;
    sys.connect_speed = "38400";
    for (int i = 6; i < argc; ++i) {
        std::string option = argv[i];
        if (i + 1 >= argc) return usage();
        std::string value = argv[++i];
        long number = 0;
        if (option == "--graphics" && value.size() == 1) {
            sys.graphics = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
        } else if (option == "--minutes" && parse_int(value, number) && number > 0 && number < 32768) {
            sys.time_allowed = static_cast<std::int16_t>(number);
        } else if (option == "--connect" && !value.empty() && value.size() <= 5) {
            sys.connect_speed = value;
        } else if (option == "--time" && value.size() == 5 && value[2] == ':') {
            logon_minute = std::atoi(value.substr(0, 2).c_str()) * 60 + std::atoi(value.substr(3).c_str());
        } else {
            std::cerr << "pcboard_files: bad option " << option << " " << value << "\n";
            return usage_exit;
        }
    }
    char logon_time[16];
    logon_minute = ((logon_minute % 1440) + 1440) % 1440;
    std::snprintf(logon_time, sizeof logon_time, "%02d:%02d", logon_minute / 60, logon_minute % 60);
    std::string name = record_name(users, static_cast<std::size_t>(record));
    sys.user_number = static_cast<std::uint16_t>(record);
    sys.full_name = name;
    sys.first_name = name.substr(0, name.find(' '));
    sys.password = "";
    sys.logon_minute = static_cast<std::int16_t>(logon_minute);
    sys.logon_time = logon_time;
    sys.minutes_left = sys.time_allowed;
    sys.node = static_cast<char>(node < 10 ? '0' + node : ' ');
    sys.comm_port = 1;
    fs::create_directories(dir);
    write_pcbsys(dir, sys);
    write_pcbdat(dir, board_settings(std::to_string(node)));
    return 0;
}

int add_user(const fs::path& path, const std::string& name) {
    std::string cut = upper(trim_right(name)).substr(0, 25);
    if (cut.empty() || cut.front() == ' ') {
        std::cerr << "pcboard_files: a caller needs a name\n";
        return 1;
    }
    auto users = read_all(path);
    if (std::size_t found = find_user(users, cut)) {
        std::cout << found << "\n";
        return 0;
    }
    // A file cut short by a crash keeps its whole records; the new one
    // goes after the last whole record.
    std::size_t record = users.size() / users_record_bytes + 1;
    auto bytes = user_bytes(caller(cut, "", 20));
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    if (!out) out.open(path, std::ios::binary | std::ios::out);
    out.seekp(static_cast<std::streamoff>((record - 1) * users_record_bytes));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
        std::cerr << "pcboard_files: cannot write " << path << "\n";
        return 1;
    }
    std::cout << record << "\n";
    return 0;
}

}   // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string command = argv[1];
    try {
        if (command == "sample" && argc == 3) return write_sample(argv[2]);
        if (command == "node") return write_node(argc, argv);
        if (command == "adduser" && argc == 4) return add_user(argv[2], argv[3]);
        if (command == "find" && argc == 4) {
            std::cout << find_user(read_all(argv[2]), argv[3]) << "\n";
            return 0;
        }
    } catch (const std::exception& e) {
        std::cerr << "pcboard_files: " << e.what() << "\n";
        return 1;
    }
    return usage();
}
