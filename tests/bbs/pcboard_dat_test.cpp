// SPDX-License-Identifier: MIT
#include "bbs/records/pcboard_dat.h"

#include "bbs/records/pcboard_sys.h"
#include "display/colour_codes.h"
#include "program/door_environment.h"
#include "screen/local_screen.h"
#include "screen/video_memory.h"
#include "tests/bbs/bbs_fixture.h"

namespace {

// Checks how read_pcboard_dat() turns the lines of a PCBOARD.DAT into g_pcbdat, the local screen's
// colour and the warnings a sysop sees. A test first changes strings in the fixture's dat, then
// calls read(), which writes the file into dir, points g_door.pcb_dir at it and runs the reader;
// changes to dat after that have no effect. The results land in globals, so a test that reads more
// than once calls SetUp() between its cases. screen() joins the text rows of video memory, so that
// a message can be searched for wherever it was printed.
struct pcboard_dat_test : bbs_test {
    void read() {
        write_pcbdat(dir, dat);
        g_door.pcb_dir = dir.string();
        read_pcboard_dat();
    }
    std::string screen() {
        std::string all;
        // Rows count from 1. The line end after each row keeps a search from matching text that
        // runs from one row into the next.
        for (int y = 1; y <= 25; ++y) all += video_row_text(y) + "\n";
        return all;
    }
};

TEST_F(pcboard_dat_test, every_line_lands_in_its_value) {
    dat.sysop_name = "JOE SYSOP";
    dat.users_path = "C:\\PCB\\USERS";
    dat.caller_log_path = "C:\\PCB\\CALLER";
    dat.download_security_path = "C:\\PCB\\FSEC";
    dat.node_status_path = "C:\\PCB\\USERNET";
    dat.logoff_file = "C:\\PCB\\GEN\\LOGOFF";
    // The number is taken out of "COM2" and the remark behind it is ignored, so the port is 2.
    dat.comm_port = "COM2   # the modem";
    dat.off_hook_command = "ATH1";
    dat.ignore_cts = "-1";
    // A flag line may say "-1" or "Y"; both forms are covered here.
    dat.off_hook_after_call = "Y";
    dat.input_filter_off = "-1";
    dat.exit_after_logoff = "-1";
    dat.subscription_mode = "-1";
    dat.accept_escape = "y";   // only a capital Y is true
    dat.keyboard_timeout = "  7";
    dat.node_check_interval = "12 # no";   // not a number: 0
    dat.board_name = "THE BOARD";
    // Cut to four characters, the dot included: ".ARJX" becomes ".ARJ".
    dat.name_extension = ".ARJX";
    // Only the last macro is changed. Index 0 must still hold the fixture's "MACRO 1", so a macro
    // loop that starts or ends one line off is noticed at either end.
    dat.sysop_macros[9] = "LAST MACRO";
    dat.event_active = "-1";
    // The first seven characters are "03:15 #"; without the mark and the blank before it, "03:15"
    // is left.
    dat.event_time = "03:15 # nightly";   // cut to 7, then the comment goes
    dat.event_margin = "10";
    dat.event_no_cut = "-1";
    dat.printer_port = "2";
    read();
    EXPECT_EQ(g_pcbdat.sysop_name, "JOE SYSOP");
    EXPECT_EQ(g_pcbdat.users_path, "C:\\PCB\\USERS");
    EXPECT_EQ(g_pcbdat.caller_log_path, "C:\\PCB\\CALLER");
    EXPECT_EQ(g_pcbdat.download_security_path, "C:\\PCB\\FSEC");
    EXPECT_EQ(g_pcbdat.node_status_path, "C:\\PCB\\USERNET");
    EXPECT_EQ(g_pcbdat.logoff_file, "C:\\PCB\\GEN\\LOGOFF");
    EXPECT_EQ(g_pcbdat.comm_port, 2);
    EXPECT_EQ(g_pcbdat.off_hook_command, "ATH1");
    EXPECT_TRUE(g_pcbdat.ignore_cts);
    EXPECT_TRUE(g_pcbdat.off_hook_after_call);
    EXPECT_TRUE(g_pcbdat.input_filter_off);
    EXPECT_TRUE(g_pcbdat.exit_after_logoff);
    EXPECT_TRUE(g_pcbdat.subscription_mode);
    EXPECT_FALSE(g_pcbdat.accept_escape);
    EXPECT_EQ(g_pcbdat.keyboard_timeout_minutes, 7);
    // With this flag off the caller log path above comes back as written, without a node number at
    // its end.
    EXPECT_FALSE(g_pcbdat.multi_node);
    EXPECT_EQ(g_pcbdat.node_check_interval, 0);
    EXPECT_EQ(g_pcbdat.board_name, "THE BOARD");
    EXPECT_EQ(g_pcbdat.name_extension, ".ARJ");
    EXPECT_EQ(g_pcbdat.sysop_macros[0], "MACRO 1");
    EXPECT_EQ(g_pcbdat.sysop_macros[9], "LAST MACRO");
    EXPECT_TRUE(g_pcbdat.event_active);
    EXPECT_EQ(g_pcbdat.event_time, "03:15");
    EXPECT_EQ(g_pcbdat.event_margin, 10);
    EXPECT_TRUE(g_pcbdat.event_no_cut);
    EXPECT_EQ(g_pcbdat.printer_port, 2);
    // The test never sets dat.version, so these two lines also pin the fixture's own version line
    // as one that counts as 14.5.
    EXPECT_FALSE(g_pcbdat.version_warning);
    EXPECT_TRUE(g_pcbdat.pcb_145);
}

TEST_F(pcboard_dat_test, the_version_line_and_the_port_line) {
    // Two separate results per version line: 14.5 and 14.0 both pass without a warning, but only
    // 14.5 sets pcb_145. An empty line is treated like an unknown version.
    struct {
        const char* version;
        bool warning;
        bool v145;
    } versions[] = {
        {"*** PCBoard Version 14.5 data file ***", false, true},
        {"*** PCBoard Version 14.0 data file ***", false, false},
        {"*** PCBoard Version 15.0 data file ***", true, false},
        {"", true, false},
    };
    for (const auto& v : versions) {
        // Back to the fixture's state, or a warning left by the case before could be taken for
        // this one's.
        SetUp();
        dat.version = v.version;
        // A port line without a number has to give port 0.
        dat.comm_port = "NONE";
        read();
        EXPECT_EQ(g_pcbdat.version_warning, v.warning) << v.version;
        EXPECT_EQ(g_pcbdat.pcb_145, v.v145) << v.version;
        // Compared with the expected flag, so the text must be missing where no warning is due,
        // not just present where one is.
        EXPECT_EQ(screen().find("Warning: not tested with this version of PCBoard!") != std::string::npos, v.warning);
        EXPECT_EQ(g_pcbdat.comm_port, 0);
    }
}

TEST_F(pcboard_dat_test, the_default_colour_goes_to_the_local_screen) {
    dat.colour_intensity = "1";
    dat.colour_number = "37";
    read();
    EXPECT_EQ(g_pcbdat.default_colour, "0;1;37");
    // White is 0x07 and the intensity bit adds 0x08, which makes 0x0F.
    EXPECT_EQ(text_attr(), 0x0F);
    SetUp();
    dat.colour_intensity = "0";
    dat.colour_number = "36";
    read();
    // Intensity "0" adds no part of its own: the result is "0;36", not "0;0;36". ANSI cyan is 6
    // but the PC attribute is 3, because the two number red and blue the other way round.
    EXPECT_EQ(g_pcbdat.default_colour, "0;36");
    EXPECT_EQ(text_attr(), 0x03);
}

// A file cut short: a colour line it does not give (past its end, blank, cut
// inside the line) is white at normal intensity, as on a board without
// PCBOARD.DAT, and the caller's colour sequence never holds a control byte.
TEST_F(pcboard_dat_test, colours_a_file_cut_short_does_not_give_are_white) {
    struct {
        const char* how;
        int line_count;          // lines written whole
        std::string number;      // 110
        std::string intensity;   // 111
        std::string tail;        // bytes after the last whole line
        std::string want;
        std::uint8_t attr;
    } cases[] = {
        {"ends before line 110", 109, "", "", "", "0;37", 0x07},
        {"ends before line 111", 110, "36", "", "", "0;36", 0x03},
        {"ends inside line 110", 109, "", "", "3", "0;37", 0x07},
        {"both lines blank", 180, "", "", "", "0;37", 0x07},
        {"colour blank, bright", 180, "", "1", "", "0;1;37", 0x0F},
        {"given", 180, "32", "1", "", "0;1;32", 0x0A},
    };
    for (const auto& c : cases) {
        SetUp();
        dat.line_count = c.line_count;
        dat.colour_number = c.number;
        dat.colour_intensity = c.intensity;
        std::string text = pcbdat_text(dat) + c.tail;
        // Written here by hand because read() would write the file again from dat and lose the
        // tail.
        write_file_bytes(dir / "PCBOARD.DAT", std::vector<std::uint8_t>(text.begin(), text.end()));
        g_door.pcb_dir = dir.string();
        read_pcboard_dat();
        EXPECT_EQ(g_pcbdat.default_colour, c.want) << c.how;
        g_colour.ansi_enabled = true;   // the caller's sequence
        // The whole sequence is compared, so a stray end mark or line end inside the colour would
        // show: "0;37" must give exactly ESC, "[0;37m".
        EXPECT_EQ(table_colour(0), "\x1b[" + c.want + "m") << c.how;
        EXPECT_EQ(text_attr(), c.attr) << c.how;
    }
}

TEST_F(pcboard_dat_test, a_network_node_appends_its_number_to_the_caller_log) {
    // The flag and the number work together: with "-1" and "3", CALLER becomes CALLER3.
    dat.multi_node = "-1";
    dat.node_number = "3";
    dat.caller_log_path = "C:\\PCB\\CALLER";
    read();
    EXPECT_EQ(g_pcbdat.caller_log_path, "C:\\PCB\\CALLER3");
    EXPECT_EQ(g_pcbdat.node_text, "3");
}

TEST_F(pcboard_dat_test, a_short_file_leaves_the_rest_off_and_a_missing_one_ends_with_108) {
    // The port line lies within the first 60 lines, while the event and printer lines lie past the
    // end and must read as off or 0.
    dat.line_count = 60;
    dat.comm_port = "COM1";
    read();
    EXPECT_EQ(g_pcbdat.comm_port, 1);
    EXPECT_FALSE(g_pcbdat.event_active);
    EXPECT_EQ(g_pcbdat.printer_port, 0);
    // The texts a caller may be shown are empty, not the end mark.
    EXPECT_EQ(g_pcbdat.node_text, "");
    EXPECT_EQ(g_pcbdat.board_name, "");
    EXPECT_EQ(g_pcbdat.name_extension, "");
    for (const auto& macro : g_pcbdat.sysop_macros) EXPECT_EQ(macro, "");
    SetUp();
    // With a single line even the sysop's name is past the end.
    dat.line_count = 1;
    read();
    EXPECT_EQ(g_pcbdat.sysop_name, "");
    SetUp();
    // This directory is never created, so opening the file fails. That ends the run, which is why
    // the call goes through fatal_report(), whose text is then searched.
    g_door.pcb_dir = (dir / "ELSEWHERE").string();
    std::string text = fatal_report([] { read_pcboard_dat(); });
    EXPECT_NE(text.find("Error: [108] Can't open: "), std::string::npos) << text;
    EXPECT_NE(text.find("PCBOARD.DAT"), std::string::npos) << text;
}

}   // namespace
