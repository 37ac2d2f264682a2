// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bbs/records/pcboard_dat.h"
#include "bbs/records/pcboard_records.h"
#include "bbs/state/door_state.h"
#include "comm/serial_port.h"
#include "core/call.h"
#include "display/display_files.h"
#include "display/output.h"
#include "fatal/trace_file.h"
#include "fileareas/file_area_check.h"
#include "tests/fakes/fake_process.h"
#include "tests/fakes/fake_serial.h"
#include "tests/support/paging.h"
#include "tests/support/remote_caller.h"
#include "tests/support/reset.h"

namespace {

// An index into the raw user record. SetUp() stores 'Y' there so that a refusal doesn't stop to
// wait for Enter; the pause test puts 'N' back.
constexpr std::size_t users_expert_offset = 98;   // 'Y': expert mode, no pauses

// Entries of four fields: directory, file pattern, level, password.
const char* const security_file =
    "C:\\FILES\\PRIVATE\\,*.*,100,\r\n"
    ",*.ZIP,20,FREE\r\n"
    "c:\\files,secret.txt,10,OpenSesame\r\n"
    "C:\\FILES,CHEAP.TXT,10,NOTIME\r\n"
    "C:\\FILES,*.TXT,30,\r\n"
    ",*.TXT,0,\r\n";

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_text(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Each test starts with a remote caller of level 20, an empty caller log and the six entries above
// in FSEC. Tests that loop over cases may call SetUp() again for a fresh start.
struct file_area_test : ::testing::Test {
    void SetUp() override {
        reset_all();
        fake_serial_reset();
        set_local_connect(false);
        set_exit_reason('K');
        g_comm.comm_port = 1;
        com_open();
        // Drops whatever opening the port sent, so that the output examined later comes from the
        // check alone.
        fake_serial_clear_sent();
        g_door.security_level = 20;
        g_pcb.user_record[users_expert_offset] = 'Y';
        g_pcbdat.caller_log_path = "CALLER";
        write_text("CALLER", "");
        write_text("FSEC", security_file);
    }
    static bool check(std::string_view path) { return file_area_check(path, "FSEC"); }
};

// An entry covers a file when directory and pattern both match, in any case, and an empty
// directory field matches everywhere. C:\FILES\CHEAP.TXT stops at entry 4, whose level 10 is
// within the caller's 20, and never reaches entry 5; README.TXT there falls through to entry 5,
// where 30 is too high. In C:\OTHER it gets as far as entry 6, level 0.
TEST_F(file_area_test, the_first_entry_that_covers_the_file_decides) {
    struct {
        const char* path;
        bool allowed;
        // The name in brackets isn't always the file's: the "*.*" entry reports A.TXT, while the
        // "*.TXT" entry reports its own pattern.
        const char* refusal;   // shown and logged when refused by level
    } cases[] = {
        {"C:\\FILES\\PRIVATE\\A.TXT", false, "Insufficient Download Security for (A.TXT)"},
        // Entry 2 would let it through, but entry 1 comes first.
        {"C:\\FILES\\PRIVATE\\GAME.ZIP", false, "Insufficient Download Security for (GAME.ZIP)"},
        {"D:\\ANY\\WHERE\\GAME.ZIP", true, nullptr},   // level 20 equals the caller's
        {"GAME.ZIP", true, nullptr},                   // no directory at all
        {"C:\\FILES\\CHEAP.TXT", true, nullptr},       // NOTIME asks nothing
        {"C:\\FILES\\README.TXT", false, "Insufficient Download Security for (*.TXT)"},
        {"c:\\files\\readme.txt", false, "Insufficient Download Security for (*.TXT)"},
        {"C:\\OTHER\\README.TXT", true, nullptr},
        {"C:\\OTHER\\README.DOC", true, nullptr},   // no entry: allowed
    };
    for (auto& c : cases) {
        // An allowed file must leave both the line and the log empty, so nothing may carry over
        // from the case before.
        SetUp();
        EXPECT_EQ(check(c.path), c.allowed) << c.path;
        std::string text = sent();
        std::string log = read_text("CALLER");
        if (c.refusal) {
            EXPECT_NE(text.find(c.refusal), std::string::npos) << c.path << "\n" << text;
            // The log holds the same words as the screen, set in by six blanks.
            EXPECT_NE(log.find(std::string("      ") + c.refusal), std::string::npos) << log;
        } else {
            EXPECT_EQ(text, "") << c.path;
            EXPECT_EQ(log, "") << c.path;
        }
    }
}

TEST_F(file_area_test, a_password_is_asked_with_dots_and_compared_in_any_case) {
    g_door.trace_file_name = "DEBUG.OUT";
    // The trace is on so that the test can also look there for the typed password.
    trace_file_open();
    struct {
        const char* typed;
        bool allowed;
        bool reported;
    } cases[] = {
        {"opensesame\r", true, false},
        {"OPENSESAME\r", true, false},
        {"letmein\r", false, true},
        {"\r", false, false},   // nothing typed: refused without a report
    };
    for (auto& c : cases) {
        // Only the log is emptied between cases. A full SetUp() would reset the state the open
        // trace relies on.
        write_text("CALLER", "");
        // The keys are queued before the check, which reads them while it runs. Level 10 is within
        // the caller's 20, so only the password decides.
        fake_serial_feed(c.typed);
        EXPECT_EQ(check("C:\\FILES\\SECRET.TXT"), c.allowed) << c.typed;
        std::string text = sent();
        EXPECT_NE(text.find("Enter password for (SECRET.TXT) access: "), std::string::npos) << text;
        // Leaves off the closing CR: "letmein\r" is 8 characters, so 7 dots are looked for. For a
        // bare Enter the answer is empty and the dot test passes by itself.
        std::string answer(c.typed, std::strlen(c.typed) - 1);
        EXPECT_NE(text.find(std::string(answer.size(), '.')), std::string::npos) << "dots for echo";
        std::string log = read_text("CALLER");
        bool reported = log.find("Incorrect password given for (SECRET.TXT)") != std::string::npos;
        EXPECT_EQ(reported, c.reported) << log;
        if (reported) {
            EXPECT_NE(text.find("Incorrect password given for (SECRET.TXT)"), std::string::npos);
        }
        // An empty string is found in any text, so the search for a leak makes sense only when
        // something was typed.
        if (!answer.empty()) {
            for (const std::string& where : {text, log, read_text("DEBUG.OUT")}) {
                EXPECT_EQ(where.find(answer), std::string::npos) << "the typed password leaked";
                // The comparison ignores case, so an upper-case copy of the wrong answer must not
                // turn up either.
                EXPECT_EQ(where.find("LETMEIN"), std::string::npos);
            }
        }
    }
}

TEST_F(file_area_test, a_lost_carrier_at_the_password_refuses) {
    // No keys are queued: the password prompt has to end on the lost carrier instead of waiting
    // for input, and the result must be a refusal.
    fake_serial_hang_up();
    EXPECT_FALSE(check("C:\\FILES\\SECRET.TXT"));
    EXPECT_TRUE(g_call.dropped);
}

TEST_F(file_area_test, a_refused_caller_who_is_no_expert_gets_the_pause) {
    g_pcb.user_record[users_expert_offset] = 'N';
    paging_at_line(5);   // some lines are on the caller's screen
    // Answers the pause that follows the refusal; README.TXT needs level 30.
    fake_serial_feed("\r");
    EXPECT_FALSE(check("C:\\FILES\\README.TXT"));
    EXPECT_NE(sent().find("Press (Enter) to continue:"), std::string::npos);
}

TEST_F(file_area_test, a_missing_security_file_ends_the_program_with_701) {
    // With no file there is no entry either, but this must not count as "no entry: allowed"; the
    // program ends instead.
    std::filesystem::remove("FSEC");
    try {
        check("C:\\FILES\\README.TXT");
        ADD_FAILURE() << "returned";
    } catch (const fake_exit& e) {
        EXPECT_EQ(e.code, 99);
    }
    // The line ends on both sides make sure that the message is a whole line of the report.
    EXPECT_NE(read_text("$door.err").find("\r\n Error: [701] Can't open: FSEC\r\n"), std::string::npos);
}

TEST_F(file_area_test, disp_requests_go_through_the_board_s_security_file) {
    // disp_request takes no security file argument, so it finds the file through this path.
    // FREE.ZIP is covered by the "*.ZIP" entry at level 20, and its FREE field asks for no
    // password.
    g_pcbdat.download_security_path = "FSEC";
    write_text("FREE.ZIP", "the zip listing\r\n");
    disp_request("FREE.ZIP");
    EXPECT_NE(sent().find("the zip listing"), std::string::npos);

    // A level refusal, then the DISP report.
    write_text("SECRET.TXT", "hidden\r\n");
    // Replaces the whole list with one entry. Level 99 is above the caller's 20, so the request is
    // refused and the file's text must not reach the line.
    write_text("FSEC", ",SECRET.TXT,99,\r\n");
    disp_request("SECRET.TXT");
    std::string text = sent();
    EXPECT_EQ(text.find("hidden"), std::string::npos);
    EXPECT_NE(text.find("Insufficient Download Security for (SECRET.TXT)"), std::string::npos) << text;
    EXPECT_NE(text.find("Rejected DISP request: SECRET.TXT"), std::string::npos) << text;
}

}   // namespace
