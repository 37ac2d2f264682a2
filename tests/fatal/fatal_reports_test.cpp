// SPDX-License-Identifier: MIT
// The wrappers that turn a failed open, read or write into a fatal report,
// each caused the way it happens on a board.
#include <cerrno>

#include "bbs/records/pcboard_dat.h"
#include "core/call.h"
#include "core/file_layer.h"
#include "core/text_utils.h"
#include "fatal/fatal_error.h"
#include "input/input_errors.h"
#include "tests/fatal/fatal_test_support.h"
#include "tools/pcboard_fixture.h"

namespace {

// Three records of ten bytes: "AAAAAAAAAA", "BBBBBBBBBB", "CCCCCCCCCC".
void write_three_records() {
    write_text("RECS.DAT", std::string(10, 'A') + std::string(10, 'B') + std::string(10, 'C'));
}

// Shared by the tests as read target and write source. SetUp() doesn't clear it, so bytes from an
// earlier read may remain; the reports checked here give counts and positions, not contents.
std::array<std::uint8_t, 10> buffer{};

TEST_F(fatal_test, failed_opens_report_their_codes_and_names) {
    struct {
        std::function<void()> call;
        std::string want;
    } cases[] = {
        {[] {
             // The path is the configured directory, a backslash and the fixed file name, so
             // "C:\PCB" is reported as C:\PCB\PCBOARD.DAT.
             g_door.pcb_dir = "C:\\PCB";
             read_pcboard_dat();
         },
         " Error: [108] Can't open: C:\\PCB\\PCBOARD.DAT"},
        {[] { read_record("MISSING.DAT", 0, buffer.data(), 10); }, " Error: [9,999] Can't open: MISSING.DAT"},
        {[] { write_record_file("MISSING.DAT", 0, buffer.data(), 10); }, " Error: [9,998] Can't open: MISSING.DAT"},
        {[] { open_checked("NOFILE", 0, open_code::pcboard_sys); }, " Error: [9,990] Can't open: NOFILE"},
        {[] { open_failed(open_code::config_file, "GAME.CNF"); }, " Error: [10,000] Can't open: GAME.CNF"},
    };
    for (auto& c : cases) {
        // The framework runs SetUp() once per test, so each case calls it again. reported()
        // accepts exactly two lines in "$door.err"; a second entry added to the previous case's
        // would come back as "<4 lines>".
        SetUp();
        EXPECT_EQ(exit_code_of(c.call), 99);
        EXPECT_EQ(reported(), c.want);
    }
}

TEST_F(fatal_test, records_are_read_by_number_up_to_the_last_whole_one) {
    write_three_records();
    // Record numbers start at zero: record 1 of length 10 begins at byte 10, which is the first
    // 'B'.
    read_record("RECS.DAT", 1, buffer.data(), 10);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), std::string(10, 'B'));

    struct {
        std::uint16_t record;
        std::string want;
    } cases[] = {
        {5, " Error: ATTEMPTED READ BEYOND EOF, FN=RECS.DAT N=5 EOF=3"},
        // The record just past the last passes the test but nothing is there.
        {3, " Error: READ FAILURE, FN=RECS.DAT B=10 N=0 P=30"},
    };
    for (auto& c : cases) {
        SetUp();
        write_three_records();
        // The 30 bytes make EOF=3. Record 5 is above 3 and is refused before any read; record 3 is
        // not above it, so the read is made at 3 * 10 = 30 and returns 0 of the 10 bytes.
        EXPECT_EQ(exit_code_of([&] { read_record("RECS.DAT", c.record, buffer.data(), 10); }), 99);
        EXPECT_EQ(reported(), c.want);
    }
}

// A read or write the system refuses: the operation, the file, and the
// count the call returned (65,535 for an error) beside the count asked for.
TEST_F(fatal_test, a_refused_read_or_write_reports_what_the_system_returned) {
    struct {
        fake_file_op op;
        int error;
        int times;   // a read is tried again before it is given up
        bool read;
        // Sets the place in the file: 2 gives P=20 for the read, 3 appends after the last record,
        // and 1 overwrites a record that exists.
        std::uint16_t record;
        const char* want;
    } cases[] = {
        {fake_file_op::read, EIO, 10, true, 2, " Error: READ FAILURE, FN=RECS.DAT B=10 N=65,535 P=20"},
        {fake_file_op::write, ENOSPC, 1, false, 3, " Error: WRITE FAILURE, FN=RECS.DAT AX=0 CX=10"},   // a full disk
        {fake_file_op::fsync, EIO, 1, false, 1,
         " Error: WRITE FAILURE, FN=RECS.DAT AX=65,535 CX=10"},   // not confirmed
    };
    for (const auto& c : cases) {
        SetUp();
        write_three_records();
        // Armed last before the call, so the operation refused is the one under test. A full disk
        // comes back as a short count, AX=0, while a failed fsync is reported as 65,535 although
        // the bytes themselves were accepted.
        fake_files_fail_next(c.op, c.error, c.times);
        g_file_layer.report_wait_ms = 0;
        const std::uint16_t record = c.record;
        if (c.read) {
            EXPECT_EQ(exit_code_of([&] { read_record("RECS.DAT", record, buffer.data(), 10); }), 99);
        } else {
            EXPECT_EQ(exit_code_of([&] { write_record_file("RECS.DAT", record, buffer.data(), 10); }), 99);
        }
        EXPECT_EQ(reported(), c.want);
    }
}

TEST_F(fatal_test, a_record_just_past_the_end_is_appended_and_one_further_is_refused) {
    write_three_records();
    std::array<std::uint8_t, 10> d;
    d.fill('D');
    // Record 3 equals the number of records present, so it lands at byte 30 and the file grows to
    // 40 bytes.
    write_record_file("RECS.DAT", 3, d.data(), 10);
    d.fill('b');
    // This form takes the record length from the array. The lower-case 'b' tells the overwritten
    // record from the original 'B's.
    write_record_file("RECS.DAT", 1, d);
    EXPECT_EQ(read_text("RECS.DAT"),
              std::string(10, 'A') + std::string(10, 'b') + std::string(10, 'C') + std::string(10, 'D'));

    // After the append there are 4 records, so 4 would be the next to append and 5 is the first
    // number refused.
    EXPECT_EQ(exit_code_of([&] { write_record_file("RECS.DAT", 5, d.data(), 10); }), 99);
    EXPECT_EQ(reported(), " Error: ATTEMPTED WRITE BEYOND EOF, FN=RECS.DAT N=5 EOF=4");
    EXPECT_EQ(read_text("RECS.DAT").size(), 40u) << "nothing written on the refusal";
}

TEST_F(fatal_test, the_report_names_the_file_of_the_handle_not_the_last_name_used) {
    write_three_records();
    std::int16_t handle = open_checked("RECS.DAT", 2, open_code::record_write);
    dos_exists("OTHER.DAT");   // the layer's current name moves on
    // The write fails with OTHER.DAT as the current name, so the right report depends on a name
    // kept for each handle.
    fake_files_fail_next(fake_file_op::write, ENOSPC);
    EXPECT_EQ(exit_code_of([&] { write_checked(handle, buffer.data(), 10); }), 99);
    EXPECT_EQ(reported(), " Error: WRITE FAILURE, FN=RECS.DAT AX=0 CX=10");
}

TEST_F(fatal_test, twenty_unusable_answers_in_a_row_end_the_call) {
    remote_caller();
    for (int i = 0; i < 19; ++i) count_input_error(20);
    EXPECT_FALSE(g_call.dropped);
    // Without this reset the first call of the next loop would be the twentieth in a row and would
    // drop the caller.
    count_input_error(0);   // a usable answer starts the count again
    for (int i = 0; i < 19; ++i) count_input_error(20);
    EXPECT_FALSE(g_call.dropped);
    count_input_error(20);
    EXPECT_TRUE(g_call.dropped);
    // Queued output has to go out on the line before the fake port can show it.
    com_flush();
    EXPECT_NE(fake_serial_sent().find("Excessive Input Errors!"), std::string::npos);
    // The log line is six blanks and the 23-character message, filled with blanks to 62 columns.
    EXPECT_EQ(caller_log(), (std::vector<std::string>{pad_right("      Excessive Input Errors!", 62)}));
}

TEST_F(fatal_test, the_trace_file_takes_the_trace_output_and_gives_it_back) {
    write_text("DEBUG.OUT", "EARLIER\r\n");
    g_door.trace_file_name = "DEBUG.OUT";
    trace_file_open();
    EXPECT_TRUE(trace_is_on());
    EXPECT_TRUE(g_file_layer.trace_enabled);
    // trace_write adds no line end and trace_line adds CR LF, so the two calls make one line,
    // placed after the text already in the file.
    trace_write("text ");
    trace_line("and a line");
    trace_file_close();
    EXPECT_FALSE(trace_is_on());
    // Closing points the trace back at standard output, which is why the next write doesn't reach
    // the file.
    EXPECT_EQ(g_file_layer.trace_output, g_file_layer.standard_output);
    trace_write("not kept");
    EXPECT_EQ(read_text("DEBUG.OUT"), "EARLIER\r\ntext and a line\r\n");

    g_door.trace_file_name = "NODIR/DEBUG.OUT";
    g_file_layer.report_wait_ms = 0;
    // A trace file that can't be opened just leaves the trace off. A fatal exit here would throw
    // fake_exit and fail the test.
    trace_file_open();
    EXPECT_FALSE(trace_is_on());
    EXPECT_FALSE(g_file_layer.trace_enabled);
}

// Nodes without a node number share DEBUG.OUT: each write goes to the end
// of the file as it is then, so another node's lines written meanwhile stay.
TEST_F(fatal_test, trace_writes_land_after_what_another_node_appended) {
    // The DOS end-of-file mark at the end must go when the file is opened, or the new lines would
    // stand behind it.
    write_text("DEBUG.OUT", "EARLIER\r\n\x1a");
    g_door.trace_file_name = "DEBUG.OUT";
    trace_file_open();
    trace_line("MINE 1");
    // Appends through a stream of its own, behind the trace's back. A trace that kept its own
    // position would write "MINE 2" at byte 9 + 8 = 17, over this line.
    std::ofstream(fake_files_dir() + "/DEBUG.OUT", std::ios::binary | std::ios::app) << "OTHER NODE\r\n";
    trace_line("MINE 2");
    trace_file_close();
    EXPECT_EQ(read_text("DEBUG.OUT"), "EARLIER\r\nMINE 1\r\nOTHER NODE\r\nMINE 2\r\n");
}

TEST_F(fatal_test, a_full_disk_under_the_trace_is_run_time_error_101) {
    g_door.trace_file_name = "DEBUG.OUT";
    trace_file_open();
    fake_files_fail_next(fake_file_op::write, ENOSPC);
    EXPECT_EQ(exit_code_of([] { trace_write("lost"); }), 99);
    // Only the start is compared, because the address after "PC=" isn't fixed.
    EXPECT_EQ(reported().rfind(" Runtime error: 101 PC=", 0), 0u) << reported();
    EXPECT_FALSE(trace_is_on());
}

TEST_F(fatal_test, record_fields_as_text) {
    EXPECT_EQ(yymmdd_to_date("920610"), "06-10-92");
    // Characters are picked by position with no check for digits: "92", "-6" and two blanks for
    // the missing end are put together as "-6-  -92".
    EXPECT_EQ(yymmdd_to_date("92-6"), "-6-  -92");
    EXPECT_EQ(yymmdd_to_date(""), "  -  -  ");
    EXPECT_EQ(today_yymmdd(), "260610");

    struct {
        std::int32_t bytes;
        std::string want;
    } cases[] = {
        {0, "0k"}, {1023, "0k"}, {1024, "1k"}, {2047, "1k"}, {2048, "2k"}, {-2047, "-1k"}, {2147483647, "2097151k"}};
    for (auto& c : cases) {
        // Kilobytes are cut toward zero, not rounded down: -2047 / 1024 is about -1.99 and gives
        // "-1k", and 2047 gives "1k".
        auto mbf = basic_double(c.bytes);
        EXPECT_EQ(kbytes_text(mbf), c.want) << c.bytes;
    }
}

}   // namespace
