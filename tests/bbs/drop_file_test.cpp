// SPDX-License-Identifier: MIT
// Starts from the drop files of today's BBS hosts, each built line by line
// or byte by byte from its published layout.
#include <sys/stat.h>

#include <filesystem>

#include <orvane/door.h>

#include "bbs/dropfiles/drop_file.h"
#include "bbs/dropfiles/users_sys.h"
#include "bbs/records/pcboard_sys.h"
#include "bbs/records/user_record.h"
#include "bbs/services/log_off.h"
#include "bbs/services/time_limits.h"
#include "comm/serial_port.h"
#include "core/call.h"
#include "display/colour_codes.h"
#include "display/more_prompt.h"
#include "display/output.h"
#include "game/bulletins.h"
#include "input/key_input.h"
#include "program/call_end.h"
#include "program/startup.h"
#include "tests/bbs/bbs_fixture.h"
#include "tests/fakes/fake_serial.h"

namespace {

// The ending follows the last line too. Passing CR LF or LF alone imitates writers on different
// systems.
std::string joined(const std::vector<std::string>& lines, const char* end) {
    std::string text;
    for (const auto& line : lines) text += line + end;
    return text;
}

// A 25-character USERS name field.
std::string padded(std::string name) {
    // Resizing works both ways: ANN SMITH gains 16 blanks, and a name of 34 characters loses its
    // last 9.
    name.resize(25, ' ');
    return name;
}

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// DOOR.SYS as GAP lays it out: `lines` lines, the ones named here set, the
// rest as a writer would fill them.
std::vector<std::string> door_sys_lines(std::size_t count, std::map<int, std::string> set) {
    std::vector<std::string> lines;
    for (std::size_t n = 1; n <= count; ++n) {
        // The keys count lines from 1, as the layout does. A key above count is silently left out.
        auto found = set.find(static_cast<int>(n));
        lines.push_back(found != set.end() ? found->second : n == 3 ? "8" : n == 5 ? "19200" : "Y");
    }
    return lines;
}

// The USERS.SYS header (40 bytes) and fixed record, from the PCBoard 15 layout.
std::vector<std::uint8_t> users_sys(const std::string& name, const std::string& city, std::int16_t security,
                                    std::uint8_t page_length, bool expert, const std::string& alias,
                                    bool alias_support = true) {
    std::size_t record_size = alias.empty() ? 218 : 245;
    std::vector<std::uint8_t> bytes(40 + record_size, 0);
    bytes[0] = 0xDC, bytes[1] = 0x05;   // version 1500
    bytes[6] = static_cast<std::uint8_t>(record_size);
    bytes[7] = static_cast<std::uint8_t>(record_size >> 8);
    auto put = [&](std::size_t offset, const std::string& text) {
        std::copy(text.begin(), text.end(), bytes.begin() + 40 + static_cast<std::ptrdiff_t>(offset));
    };
    put(0, name);
    put(26, city);
    bytes[40 + 100] = expert ? 1 : 0;
    bytes[40 + 105] = static_cast<std::uint8_t>(security);
    bytes[40 + 106] = static_cast<std::uint8_t>(security >> 8);
    bytes[40 + 109] = page_length;
    if (!alias.empty()) {
        bytes[40 + 218] = alias_support ? 1 : 0;
        put(219, alias);
    }
    return bytes;
}

// CHAIN.TXT as WWIV lays it out (31 lines), with the real name and the
// seconds left set, and the speed of line 21.
std::string chain_txt(const std::string& real_name, const std::string& seconds, const std::string& speed = "38400",
                      const char* end = "\n") {
    return joined({"12",
                   "annie",
                   real_name,
                   "",
                   "33",
                   "F",
                   "0",
                   "01/02/27",
                   "80",
                   "25",
                   "40",
                   "0",
                   "0",
                   "1",
                   "1",
                   seconds,
                   "C:\\WWIV\\GFILES\\",
                   "C:\\WWIV\\DATA\\",
                   "SYSOP.1",
                   "",
                   speed,
                   "1",
                   "The Board",
                   "Pat Sysop",
                   "36000",
                   "0",
                   "0",
                   "0",
                   "0",
                   "0",
                   "8N1"},
                  end);
}

struct drop_file_test : bbs_test {
    void SetUp() override {
        bbs_test::SetUp();
        std::string config = "INTERRUPT\r\n\r\nTHE TEST BOARD\r\n\r\n\r\nNONE\r\nNONE\r\nNONE\r\n";
        write_file_bytes(dir / "HALVORIC.CNF", bytes_of(config));
        set_wall(10, 30);
    }
    void settings(const std::string& lines) {
        std::string config = "INTERRUPT\r\n\r\nTHE TEST BOARD\r\n\r\n\r\nNONE\r\nNONE\r\nNONE\r\n" + lines;
        write_file_bytes(dir / "HALVORIC.CNF", bytes_of(config));
    }
    std::string score_name() { return std::string(g_pcb.user_record.begin(), g_pcb.user_record.begin() + 25); }
    std::vector<std::string> files() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(drop_file_test, door32_sys_from_each_writer) {
    struct {
        const char* end;
        std::vector<std::string> lines;
        std::vector<std::string> options;
        const char* name;
        const char* public_name;   // the top scores' and bulletins' name (the alias)
        const char* opened;
        bool ansi;
        int minutes, security, node;
    } cases[] = {
        // Synchronet on a socket, CR LF lines: the handle of line 2; the alias is the public name.
        {"\r\n",
         {"2", "7", "38400", "Synchronet 3.19b", "12", "Ann Smith", "annie", "50", "45", "1", "3"},
         {},
         "Ann Smith",
         "annie",
         "fd:7",
         true,
         45,
         50,
         3},
        // Mystic on Linux, LF lines, the caller on stdio, an alias only.
        {"\n",
         {"2", "0", "0", "Mystic BBS 1.12", "3", "", "BOB THE BUILDER", "20", "1440", "0", "2"},
         {"--stdio"},
         "BOB THE BUILDER",
         "BOB THE BUILDER",
         "stdio",
         false,
         1440,
         20,
         2},
        // A telnet socket the host does not decode; -N wins over line 11; Avatar is ANSI here.
        {"\r\n",
         {"2", "9", "115200", "ENiGMA", "1", "Carol White", "", "255", "30", "2", "1"},
         {"--telnet", "-N", "14"},
         "Carol White",
         "Carol White",
         "telnet:9",
         true,
         30,
         255,
         14},
        // Synchronet's standard I/O: comm type 0 and handle -1, the line named by --stdio.
        {"\r\n",
         {"0", "-1", "0", "Synchronet 3.22a", "4", "Dan Grey", "dgrey", "60", "50", "1", "2"},
         {"--stdio"},
         "Dan Grey",
         "dgrey",
         "stdio",
         true,
         50,
         60,
         2},
    };
    for (const auto& c : cases) {
        SetUp();
        write_file_bytes(dir / "door32.sys", bytes_of(joined(c.lines, c.end)));
        std::vector<std::string> args = {"-D", (dir / "door32.sys").string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        start(args);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(g_door.user_name, c.name);
        EXPECT_EQ(score_name(), padded(c.name));
        EXPECT_EQ(orvane::caller_alias(), c.public_name);
        EXPECT_EQ(fake_serial_open_name(), c.opened);
        EXPECT_FALSE(g_call.local_connect);
        EXPECT_EQ(g_colour.ansi_enabled, c.ansi);
        EXPECT_EQ(minutes_left(), c.minutes);
        EXPECT_EQ(g_door.security_level, c.security);
        EXPECT_EQ(g_pcbdat.node_text, std::to_string(c.node));
        EXPECT_EQ(g_door.config_file_name, "HALVORIC.CNF");   // named by nobody: the door's own
        EXPECT_FALSE(g_call.dropped);
    }
}

TEST_F(drop_file_test, door_sys_of_52_and_of_31_lines) {
    fake_env_set("COMDEV", "fd:4");
    auto long_one = door_sys_lines(52, {{1, "COM1:"},
                                        {2, "57600"},
                                        {4, "4"},
                                        {10, "DAVE BROWN"},
                                        {11, "OSLO, NORWAY"},
                                        {15, "30"},
                                        {18, "2400"},
                                        {19, "40"},
                                        {20, "GR"},
                                        {21, "20"},
                                        {22, "Y"},
                                        {26, "5"},
                                        {36, "DAVEY"}});
    write_file_bytes(dir / "DOOR.SYS", bytes_of(joined(long_one, "\r\n")));
    start({"-D", (dir / "DOOR.SYS").string()});
    EXPECT_EQ(g_door.user_name, "DAVE BROWN");
    EXPECT_EQ(g_door.first_name, "DAVE");
    EXPECT_EQ(user_text(user_field::city), "OSLO, NORWAY");
    EXPECT_EQ(user_byte(user_field::page_length), 20);
    EXPECT_EQ(user_byte(user_field::expert), 'Y');
    EXPECT_EQ(g_door.security_level, 30);
    EXPECT_EQ(minutes_left(), 40);
    EXPECT_TRUE(g_colour.ansi_enabled);
    EXPECT_EQ(g_pcbdat.node_text, "4");
    EXPECT_EQ(g_door.connect_text, "57600");
    EXPECT_EQ(fake_serial_open_name(), "fd:4");

    // An older writer: 31 lines, the minutes line 0 and the seconds line
    // right, plain text, a caller at the console.
    SetUp();
    auto short_one = door_sys_lines(31, {{1, "COM0:"},
                                         {2, "0"},
                                         {4, "1"},
                                         {10, "EVE GREEN"},
                                         {11, "LEEDS"},
                                         {15, "10"},
                                         {18, "1800"},
                                         {19, "0"},
                                         {20, "NG"},
                                         {21, "24"},
                                         {22, "N"}});
    write_file_bytes(dir / "door.sys", bytes_of(joined(short_one, "\n")));
    start({"-D", (dir / "door.sys").string()});
    EXPECT_EQ(g_door.user_name, "EVE GREEN");
    EXPECT_TRUE(g_call.local_connect);
    EXPECT_FALSE(fake_serial_is_open());
    EXPECT_FALSE(g_colour.ansi_enabled);
    EXPECT_EQ(minutes_left(), 30);
    EXPECT_NE(user_byte(user_field::expert), 'Y');
}

TEST_F(drop_file_test, pcboard_sys_as_other_hosts_write_it) {
    struct {
        std::size_t length;
        std::int16_t logon_minute, time_allowed;
        std::optional<std::uint16_t> minutes_left;   // nullopt: left blank
        const char* beside;                          // USERS.SYS, USER.SYS or none
        int minutes;
        int hour = 10, minute = 30;   // the time of the start
        char node = '5';
        std::vector<std::uint8_t> tail = {};   // from offset 144: a node of 255 is in the last two bytes
        int node_number = 5;
    } cases[] = {
        {128, 600, 60, std::nullopt, "USER.SYS", 30},   // 109 not written: allowed less the 30 minutes since 10:00
        {144, 0, 90, 0, "USERS.SYS", 90},               // a logon minute of 0: the whole allowance, not -540
        {148, 630, 60, 2700, "", 45},                   // seconds where PCBoard writes minutes
        {149, 0, 5400, 25, "USERS.SYS", 25},            // the minutes left as PCBoard works it out
        {145, 600, 60, 1, "", 1},                       // one minute left is one minute, not the allowance
        {150, 600, 4800, std::nullopt, "", 50},         // 80 minutes allowed, in seconds, less the 30 used
        {128, 1430, 60, std::nullopt, "", 40, 0, 10},   // on since 23:50: 20 minutes used across midnight
        {146, 600, 60, 35, "", 35, 10, 30, '\xFF', {0x2C, 0x01}, 300},   // node byte 255: node 300 in the last two
                                                                         // bytes
    };
    for (const auto& c : cases) {
        SetUp();
        set_wall(c.hour, c.minute);
        sys.length = c.length;
        sys.logon_minute = c.logon_minute;
        sys.time_allowed = c.time_allowed;
        sys.minutes_left = static_cast<std::int16_t>(c.minutes_left.value_or(0x2020));
        sys.node = c.node;
        sys.tail = c.tail;
        sys.conference = 0x0203;   // the host's own word at 142: no USERS record of ours stands behind it
        auto original = pcbsys_bytes(sys);
        write_file_bytes(dir / "pcboard.sys", original);
        if (*c.beside) write_file_bytes(dir / c.beside, users_sys("ANN SMITH", "SPRINGFIELD", 40, 22, true, "ANNIE"));
        SCOPED_TRACE(c.length);
        try {
            start({"-D", (dir / "pcboard.sys").string(), "-H", "6"});
        } catch (const fake_exit& e) {
            ADD_FAILURE() << "the start ended (" << e.code << "): " << fatal_text("");
            continue;
        }
        EXPECT_EQ(minutes_left(), c.minutes);
        EXPECT_EQ(g_door.user_name, "ANN SMITH");
        EXPECT_EQ(score_name(), padded("ANN SMITH"));
        EXPECT_EQ(orvane::caller_alias(), *c.beside ? "ANNIE" : "ANN SMITH");   // USERS.SYS's alias is public
        EXPECT_EQ(g_pcbdat.node_text, std::to_string(c.node_number));
        EXPECT_EQ(fake_serial_open_name(), "fd:6");
        EXPECT_EQ(g_door.security_level, *c.beside ? 40 : 10);
        EXPECT_EQ(user_text(user_field::city), *c.beside ? "SPRINGFIELD" : "");
        // The caller goes back: PCBOARD.SYS as read, the minutes left the
        // only bytes the door writes (the conference word at 142 is the USERS
        // record's, and there is none); no USERS file made.
        EXPECT_EQ(exit_code_of([] { door_exit(); }), 0);
        auto back = file_bytes(dir / "pcboard.sys");
        ASSERT_EQ(back.size(), c.length);
        for (std::size_t i = 0; i < c.length; ++i)
            if (i != 109 && i != 110) {
                EXPECT_EQ(back[i], original[i]) << i;
            }
        EXPECT_EQ(field_i16(back, 109), c.minutes);
        EXPECT_FALSE(std::filesystem::exists(dir / "USERS"));
    }
}

// The alias field is there in every PCBoard 15 record; it is the caller's
// only where the record says the board supports aliases.
TEST_F(drop_file_test, users_sys_gives_the_alias_only_where_the_record_allows_it) {
    struct {
        std::vector<std::uint8_t> bytes;
        const char* alias;
    } cases[] = {
        {users_sys("ANN SMITH", "SPRINGFIELD", 40, 22, true, "ANNIE"), "ANNIE"},
        {users_sys("ANN SMITH", "SPRINGFIELD", 40, 22, true, "ANNIE", false), ""},
        {users_sys("ANN SMITH", "SPRINGFIELD", 40, 22, true, ""), ""},   // a v14.5 record ends before it
    };
    for (const auto& c : cases) {
        drop_call call;
        ASSERT_TRUE(read_users_sys(c.bytes, call));
        EXPECT_EQ(call.alias, c.alias);
        EXPECT_EQ(call.real_name, "ANN SMITH");
        EXPECT_EQ(call.city, "SPRINGFIELD");
        EXPECT_EQ(call.security, 40);
        EXPECT_EQ(call.page_length, 22);
        EXPECT_TRUE(call.expert);
    }
}

TEST_F(drop_file_test, a_door32_or_door_sys_start_writes_back_nothing_but_the_caller_log) {
    settings("CALLER_LOG=" + (dir / "CALLER").string() + "\r\nMULTI_NODE=Y\r\nIDLE_MINUTES=3\r\n");
    std::string door32 = joined({"2", "7", "38400", "Synchronet", "12", "Ann Smith", "", "50", "45", "1", "3"}, "\r\n");
    write_file_bytes(dir / "door32.sys", bytes_of(door32));
    write_file_bytes(dir / "CALLER3", {});
    auto before = files();
    start({"-D", (dir / "door32.sys").string()});
    EXPECT_EQ(g_pcbdat.caller_log_path, (dir / "CALLER3").string());   // the network form
    EXPECT_EQ(g_pcbdat.keyboard_timeout_minutes, 3);
    EXPECT_EQ(g_input_settings.keyboard_timeout_minutes, 3);   // the idle limit the keys keep
    EXPECT_TRUE(g_pcbdat.multi_node);
    EXPECT_FALSE(g_pcbdat.event_active);
    end_call();   // the door ends the call (the caller lost, say)
    set_exit_reason('G');
    EXPECT_EQ(exit_code_of([] { door_exit(); }), 0);
    EXPECT_EQ(file_bytes(dir / "door32.sys"), bytes_of(door32));
    EXPECT_EQ(files(), before);
    std::string log = file_text(dir / "CALLER3");
    EXPECT_NE(log.find("(3) Ann Smith Off Automatically"), std::string::npos) << log;
}

TEST_F(drop_file_test, without_settings_lines_there_is_no_caller_log) {
    write_file_bytes(dir / "door32.sys",
                     bytes_of(joined({"0", "0", "0", "Host", "1", "Ann Smith", "", "50", "45", "1", "1"}, "\n")));
    start({"-D", (dir / "door32.sys").string()});
    EXPECT_TRUE(g_call.local_connect);
    EXPECT_EQ(g_pcbdat.caller_log_path, "");
    EXPECT_EQ(g_pcbdat.keyboard_timeout_minutes, 10);
    EXPECT_FALSE(g_pcbdat.multi_node);
    EXPECT_FALSE(g_pcbdat.event_active);
}

TEST_F(drop_file_test, a_bad_hand_over_is_reported_and_touches_nothing) {
    auto door32 = [](std::string minutes, std::string node) {
        return joined({"2", "7", "38400", "Synchronet", "12", "Ann Smith", "", "50", minutes, "1", node}, "\r\n");
    };
    struct {
        const char* file;
        std::string content;   // empty: no file
        std::vector<std::string> options;
        bool fail_open;
        const char* want;
    } cases[] = {
        {"door32.sys", "", {}, false, "Can't read the drop file "},
        {"DOOR.SYS", "COM1:\r\n38400\r\n8\r\n", {}, false, "DOOR.SYS has 3 lines, not the 21 or more it needs"},
        {"door32.sys", door32("45", "0"), {}, false, "node 0 is not 1 to 999"},
        {"door32.sys", door32("45", "1000"), {}, false, "node 1000 is not 1 to 999"},
        {"door32.sys", door32("-5", "1"), {}, false, "-5 minutes left is not 1 to 1440"},
        {"door32.sys", door32("99999", "1"), {}, false, "99999 minutes left is not 1 to 1440"},
        {"door32.sys",
         door32("45", "1"),
         {},
         true,
         "Can't open the caller's line DOOR32.SYS handle 7: descriptor not open"},
        {"door32.sys",
         joined({"3", "7", "0", "X", "1", "A", "", "5", "5", "1", "1"}, "\n"),
         {},
         false,
         "comm type 3 is not 0, 1 or 2"},
        {"notes.txt", "hello\r\n", {}, false, "is not a DOOR32.SYS, DOOR.SYS, PCBOARD.SYS, DORINFO1.DEF or CHAIN.TXT"},
        {"DORINFO1.DEF",
         joined({"B", "S", "O", "LPT1", "38400", "0", "A", "B", "C", "1", "10", "30", "-1"}, "\r\n"),
         {},
         false,
         "DORINFO line 4 is not a COM port: LPT1"},
        {"DORINFO3.DEF", "Board\r\nSys\r\nOp\r\n", {}, false, "DORINFO has 3 lines, not the 12 or more it needs"},
        {"CHAIN.TXT",
         joined(std::vector<std::string>(15, "1"), "\n"),
         {},
         false,
         "CHAIN.TXT has 15 lines, not the 16 or more it needs"},
        {"chain.txt", chain_txt("Ann", "a lot"), {}, false, "CHAIN.TXT line 16 (seconds left) is not a number: a lot"},
        {"chain.txt", chain_txt("Ann", "59"), {}, false, "0 minutes left is not 1 to 1440"},
    };
    for (const auto& c : cases) {
        SetUp();
        write_bbs();   // a PCBoard set-up beside it must stay as it is
        auto sys_before = file_bytes(dir / "PCBOARD.SYS");
        auto users_before = file_bytes(dir / "USERS");
        if (!c.content.empty()) write_file_bytes(dir / c.file, bytes_of(c.content));
        if (c.fail_open) fake_serial_fail_open("descriptor not open: Bad file descriptor");
        std::vector<std::string> args = {"-D", (dir / c.file).string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        std::string report = fatal_report([&] { start(args); });
        EXPECT_NE(report.find(c.want), std::string::npos) << report;
        EXPECT_EQ(file_bytes(dir / "PCBOARD.SYS"), sys_before);
        EXPECT_EQ(file_bytes(dir / "USERS"), users_before);
        EXPECT_EQ(file_text(dir / "CALLER"), "");
        if (!c.content.empty()) {
            EXPECT_EQ(file_bytes(dir / c.file), bytes_of(c.content));
        }
    }
    // A directory where the drop file should be.
    SetUp();
    std::filesystem::create_directory(dir / "door32.sys");
    EXPECT_NE(fatal_report([&] {
                  start({"-D", (dir / "door32.sys").string()});
              }).find(": a directory"),
              std::string::npos);
}

// A FIFO with nobody writing into it would hold the start in open() for
// good: as the drop file, or as USERS.SYS beside another host's PCBOARD.SYS,
// it ends the start at once.
TEST_F(drop_file_test, a_fifo_in_place_of_a_drop_file_or_the_file_beside_it_ends_the_start) {
    ASSERT_EQ(mkfifo((dir / "door32.sys").c_str(), 0600), 0);
    std::string report = fatal_report([&] { start({"-D", (dir / "door32.sys").string()}); });
    EXPECT_NE(report.find("Can't read the drop file " + (dir / "door32.sys").string() + ": not a regular file"),
              std::string::npos)
        << report;
    SetUp();
    sys.node = '5';
    write_file_bytes(dir / "pcboard.sys", pcbsys_bytes(sys));
    ASSERT_EQ(mkfifo((dir / "USERS.SYS").c_str(), 0600), 0);
    report = fatal_report([&] { start({"-D", (dir / "pcboard.sys").string(), "-H", "6"}); });
    EXPECT_NE(report.find("Can't read " + (dir / "USERS.SYS").string() + ": not a regular file"), std::string::npos)
        << report;
}

// Lines of any length, read to the end of the file; a UTF-8 byte-order mark
// before the first line is no part of it.
TEST_F(drop_file_test, a_drop_file_is_read_whole_whatever_its_lines_and_a_byte_order_mark) {
    const std::string long_line(100000, 'B');
    const std::string bom = "\xEF\xBB\xBF";
    struct {
        const char* what;
        std::string text;
        const char* name;
        int minutes;
    } cases[] = {
        {"a byte-order mark", bom + joined({"2", "7", "0", "Host", "1", "Ann Smith", "", "50", "45", "1", "3"}, "\r\n"),
         "Ann Smith", 45},
        {"a BBS name of 100,000 characters",
         joined({"2", "7", "0", long_line, "1", "Bob Jones", "", "50", "44", "1", "3"}, "\r\n"), "Bob Jones", 44},
        {"a caller's name of 100,000 characters",
         joined({"2", "7", "0", "Host", "1", long_line, "", "50", "43", "1", "3"}, "\n"), "BBBBBBBBBBBBBBBBBBBBBBBBB",
         43},
        {"DOOR.SYS with a byte-order mark and a long line 3",
         bom + joined(door_sys_lines(52, {{1, "COM1:"},
                                          {3, long_line},
                                          {4, "3"},
                                          {10, "Carol White"},
                                          {15, "30"},
                                          {18, "2520"},
                                          {19, "42"},
                                          {20, "GR"},
                                          {21, "24"}}),
                      "\r\n"),
         "Carol White", 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const char* file = std::string_view(c.what).starts_with("DOOR.SYS") ? "door.sys" : "door32.sys";
        write_file_bytes(dir / file, bytes_of(c.text));
        start({"-D", (dir / file).string(), "-H", "6"});
        EXPECT_EQ(g_door.user_name, c.name);
        EXPECT_EQ(minutes_left(), c.minutes);
        EXPECT_EQ(g_pcbdat.node_text, "3");
    }
}

TEST_F(drop_file_test, the_minutes_the_host_gave_count_down_to_the_warnings_and_the_end) {
    write_file_bytes(dir / "door32.sys",
                     bytes_of(joined({"2", "7", "0", "Host", "1", "Ann Smith", "", "50", "6", "1", "1"}, "\n")));
    start({"-D", (dir / "door32.sys").string()});
    EXPECT_EQ(minutes_left(), 6);
    set_wall(10, 32);
    EXPECT_EQ(minutes_used(), 2);
    EXPECT_EQ(minutes_left(), 4);
    check_disconnect_warning();
    com_flush();
    EXPECT_NE(fake_serial_sent().find("Automatic disconnect in (4) minutes! "), std::string::npos);
    check_time_exceeded();
    EXPECT_FALSE(g_call.dropped);
    set_wall(10, 36);
    check_time_exceeded();
    EXPECT_TRUE(g_call.dropped);
    com_flush();
    EXPECT_NE(fake_serial_sent().find("Time Limit Exceeded!"), std::string::npos);
}

TEST_F(drop_file_test, a_winner_without_a_users_record_goes_into_the_top_scores_by_the_public_name) {
    struct {
        std::string real, alias, want;
    } cases[] = {
        {"Ann Smith", "annie", "annie"},
        {"", "BOB THE BUILDER", "BOB THE BUILDER"},
        {"Bartholomew Fitzgerald-Worthington", "", "Bartholomew Fitzgerald-Wo"},   // 25 characters
    };
    for (const auto& c : cases) {
        SetUp();
        write_file_bytes(dir / "door32.sys",
                         bytes_of(joined({"2", "7", "0", "Host", "1", c.real, c.alias, "50", "60", "1", "1"}, "\r\n")));
        start({"-D", (dir / "door32.sys").string()});
        record_win(42);
        EXPECT_EQ(file_text(dir / "HALVORIC.SCO"), padded(c.want) + "\r\n42\r\n");
    }
}

// DORINFOn.DEF and CHAIN.TXT as Mystic, ENiGMA and WWIV write them: the
// caller goes into the same records the other drop files fill.
TEST_F(drop_file_test, dorinfo_def_and_chain_txt_from_each_writer) {
    struct {
        const char* file;
        std::string content;
        std::vector<std::string> options;
        const char* name;          // the caller log's
        const char* public_name;   // the top scores'
        const char* city;
        bool local, ansi;
        int minutes, security, node, page_length;
    } cases[] = {
        // Mystic: LF lines, the speed with its settings, the handle split in two.
        {"DORINFO1.DEF",
         joined({"Mystic Test", "Pat", "Sysop", "COM1", "38400 BAUD,N,8,1", "0", "Ann", "Smith", "Leeds", "1", "30",
                 "55", "-1"},
                "\n"),
         {"--stdio"},
         "Ann Smith",
         "Ann Smith",
         "Leeds",
         false,
         true,
         55,
         30,
         1,
         0},
        // ENiGMA on node 12: its handle's one word on both name lines, 546 minutes, CR LF.
        {"DORINFOb.def",
         joined({"Enigma Board", "sysop", "sysop", "COM1", "57600", "0", "annie", "annie", "", "1", "20", "546", "-1"},
                "\r\n"),
         {"-H", "5"},
         "annie",
         "annie",
         "",
         false,
         true,
         546,
         20,
         12,
         0},
        // A caller at the console, plain text, node 10.
        {"DORINFO0.DEF",
         joined({"B", "S", "O", "0", "0", "0", "EVE", "GREEN", "YORK", "0", "10", "30", "0"}, "\r\n"),
         {},
         "EVE GREEN",
         "EVE GREEN",
         "YORK",
         true,
         false,
         30,
         10,
         10,
         0},
        // WWIV: the handle is public, the real name the sysop's; seconds with a fraction; 25 rows.
        {"CHAIN.TXT",
         chain_txt("Ann Smith", "2700.00", "38400", "\r\n"),
         {"--stdio"},
         "Ann Smith",
         "annie",
         "",
         false,
         true,
         45,
         40,
         1,
         24},
        // Mystic at the console: "KB" for the speed; -N gives the node.
        {"chain.txt",
         chain_txt("Ann Smith", "1200", "KB"),
         {"-N", "4"},
         "Ann Smith",
         "annie",
         "",
         true,
         true,
         20,
         40,
         4,
         24},
    };
    for (const auto& c : cases) {
        SetUp();
        write_file_bytes(dir / c.file, bytes_of(c.content));
        std::vector<std::string> args = {"-D", (dir / c.file).string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        start(args);
        SCOPED_TRACE(c.file);
        EXPECT_EQ(g_door.user_name, c.name);
        EXPECT_EQ(score_name(), padded(c.name));
        EXPECT_EQ(orvane::caller_alias(), c.public_name);
        EXPECT_EQ(user_text(user_field::city), c.city);
        EXPECT_EQ(g_call.local_connect, c.local);
        EXPECT_EQ(fake_serial_is_open(), !c.local);
        EXPECT_EQ(g_colour.ansi_enabled, c.ansi);
        EXPECT_EQ(minutes_left(), c.minutes);
        EXPECT_EQ(g_door.security_level, c.security);
        EXPECT_EQ(g_pcbdat.node_text, std::to_string(c.node));
        EXPECT_EQ(user_byte(user_field::page_length), c.page_length);
        EXPECT_FALSE(g_call.dropped);
        EXPECT_EQ(file_bytes(dir / c.file), bytes_of(c.content));   // read, never written
        EXPECT_EQ(exit_code_of([] { door_exit(); }), 0);
        EXPECT_EQ(file_bytes(dir / c.file), bytes_of(c.content));
    }
}

// Where the drop file gives no page length (DOOR32.SYS has no such line; a
// DOOR.SYS or USERS.SYS says 0) the rows of the caller's window give it;
// a page length the file gives wins. With neither, DOOR32.SYS takes 23
// lines and a DOOR.SYS 0 pages nothing, as they always did.
TEST_F(drop_file_test, the_window_rows_give_the_page_length_a_drop_file_does_not) {
    const std::string door32 = joined({"2", "7", "0", "Host", "1", "Ann Smith", "", "50", "60", "1", "1"}, "\r\n");
    auto door_sys = [](const char* page_length) {
        return joined(door_sys_lines(52, {{1, "COM1:"},
                                          {4, "1"},
                                          {10, "DAVE BROWN"},
                                          {15, "30"},
                                          {18, "2400"},
                                          {19, "40"},
                                          {20, "GR"},
                                          {21, page_length}}),
                      "\r\n");
    };
    struct {
        const char* file;
        std::string content;
        std::uint16_t rows;   // 0: the line tells none
        int page_length;
    } cases[] = {
        {"door32.sys", door32, 40, 39},       {"door32.sys", door32, 0, 23},
        {"DOOR.SYS", door_sys("0"), 30, 29},  {"DOOR.SYS", door_sys("0"), 0, 0},
        {"DOOR.SYS", door_sys("20"), 40, 20}, {"CHAIN.TXT", chain_txt("Ann", "600"), 40, 24},
    };
    for (const auto& c : cases) {
        SetUp();
        write_file_bytes(dir / c.file, bytes_of(c.content));
        fake_serial_set_window(80, c.rows);
        start({"-D", (dir / c.file).string(), "-H", "6"});
        force_more();   // a count of one past the page
        EXPECT_EQ(g_output.paging.count - 1, c.page_length) << c.file << " " << c.rows;
    }
    // USERS.SYS beside PCBOARD.SYS with a page length of 0.
    SetUp();
    sys.length = 149;
    sys.minutes_left = 30;
    write_file_bytes(dir / "PCBOARD.SYS", pcbsys_bytes(sys));
    write_file_bytes(dir / "USERS.SYS", users_sys("ANN SMITH", "SPRINGFIELD", 40, 0, false, ""));
    fake_serial_set_window(80, 50);
    start({"-D", (dir / "PCBOARD.SYS").string(), "-H", "6"});
    force_more();
    EXPECT_EQ(g_output.paging.count - 1, 49);
}

TEST_F(drop_file_test, the_kind_is_told_by_name_then_by_content) {
    auto door32 = bytes_of(joined({"2", "7", "0", "X", "1", "A", "", "5", "5", "1", "1"}, "\n"));
    auto door_sys = bytes_of(joined(door_sys_lines(52, {{1, "COM1:"}}), "\r\n"));
    std::vector<std::uint8_t> pcboard(128, ' ');
    pcboard[0] = '-', pcboard[1] = '1';
    std::vector<std::uint8_t> pcboard_off(128, ' ');   // the display flag off: " 0"
    pcboard_off[1] = '0';
    EXPECT_EQ(drop_file_kind("/n1/DOOR32.SYS", door_sys), hand_over::door32_sys);
    EXPECT_EQ(drop_file_kind("C:\\NODE1\\door.sys", door32), hand_over::door_sys);
    EXPECT_EQ(drop_file_kind("x/Pcboard.Sys", door32), hand_over::pcboard_sys);
    EXPECT_EQ(drop_file_kind("call.1", door32), hand_over::door32_sys);
    EXPECT_EQ(drop_file_kind("call.2", door_sys), hand_over::door_sys);
    EXPECT_EQ(drop_file_kind("call.3", pcboard), hand_over::pcboard_sys);
    EXPECT_EQ(drop_file_kind("call.5", pcboard_off), hand_over::pcboard_sys);
    EXPECT_EQ(drop_file_kind("call.4", std::vector<std::uint8_t>(40, 'x')), std::nullopt);
    auto dorinfo = bytes_of(
        joined({"COM BBS", "S", "O", "COM1", "2400", "0", "A", "B", "C", "1", "10", "30", "-1"}, "\r\n"));
    auto chain = bytes_of(chain_txt("Ann", "600"));
    EXPECT_EQ(drop_file_kind("/n2/DORINFO2.DEF", door32), hand_over::dorinfo_def);
    EXPECT_EQ(drop_file_kind("dorinfoz.def", door32), hand_over::dorinfo_def);
    EXPECT_EQ(drop_file_kind("DORINFO.DEF", dorinfo), hand_over::dorinfo_def);   // by content: no node in the name
    EXPECT_EQ(drop_file_kind("Chain.Txt", door32), hand_over::chain_txt);
    EXPECT_EQ(drop_file_kind("call.6", dorinfo), hand_over::dorinfo_def);   // a board named COM... is no DOOR.SYS
    EXPECT_EQ(drop_file_kind("call.7", chain), hand_over::chain_txt);       // user 12, then a handle
}

}   // namespace
