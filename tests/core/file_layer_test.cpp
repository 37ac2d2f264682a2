// SPDX-License-Identifier: MIT
#include "core/file_layer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "core/record_io.h"
#include "core/text_file.h"
#include "fatal/fatal_error.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_env.h"
#include "tests/fakes/fake_files.h"
#include "tests/fakes/fake_process.h"
#include "tests/support/report_capture.h"
#include "tests/support/reset.h"

namespace {

// Runs the DOS-style file calls on real files, while failures, environment, clock and program exit
// come from fakes. Each test calls start() before it prepares anything, then writes its files,
// queues failures with fake_files_fail_next and makes the call. Results are read from return
// values, captured reports, elapsed fake time and what is left on disk. Environment variables must
// be set before file_layer_init, which turns them into the shared g_file_layer settings.
void write_bytes(const std::string& path, std::string_view bytes) {
    std::filesystem::create_directories(
        std::filesystem::path(path).parent_path().empty() ? "." : std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Leaves an empty working directory, a clock at zero and an empty report capture. Tests that
// compare clock_ms() with absolute values or count directory entries depend on this, so files and
// queued failures must come after it.
void start() {
    reset_all();
    capture_core_reports();
}

}   // namespace

TEST(file_layer, retry_count_from_the_environment) {
    struct {
        const char* value;
        std::int16_t want;
    } cases[] = {
        {nullptr, 5}, {"0", 5}, {"abc", 5}, {"2", 2}, {"12x", 5}, {"-3", 5}, {"99999", 5}, {" 7", 7},
    };
    // Anything but a positive number that fits the 16-bit field falls back to 5: "12x" has
    // trailing text, 99999 is too large, and zero would mean no attempt. A leading blank is
    // accepted, so " 7" gives 7.
    for (auto& c : cases) {
        start();
        if (c.value != nullptr) fake_env_set("RETRY_COUNT", c.value);
        file_layer_init();
        EXPECT_EQ(g_file_layer.retry_count, c.want) << (c.value ? c.value : "unset");
    }
    start();
    fake_env_set("ORVDEBUG", "on");
    file_layer_init();
    EXPECT_FALSE(g_file_layer.trace_enabled);   // exactly "ON"
    fake_env_set("ORVDEBUG", "ON");
    file_layer_init();
    EXPECT_TRUE(g_file_layer.trace_enabled);
}

TEST(file_layer, missing_file_is_silent) {
    start();
    // A missing file is an ordinary answer, so it gets -1 alone. A missing directory, in the next
    // test, is reported as an error.
    EXPECT_EQ(dos_open("NOFILE.DAT", 0), -1);
    EXPECT_EQ(captured_core_reports(), "");
    EXPECT_EQ(clock_ms(), 0u);   // no pause either
}

TEST(file_layer, missing_directory_reports_once) {
    start();
    EXPECT_EQ(dos_open("NODIR\\FILE.DAT", 0), -1);
    auto errors = captured_dos_errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], " DOS error [DIR NOT FOUND] on file [NODIR\\FILE.DAT] during [OPEN]");
    // One report costs a pause of 3000 ms. The missing directory is not retried, so the pause
    // happens once.
    EXPECT_EQ(clock_ms(), 3000u);
    EXPECT_EQ(g_file_layer.dos_error, 3);
}

TEST(file_layer, denied_open_is_tried_retry_count_times) {
    start();
    write_bytes("USERS", "x");
    // A hundred queued denials outlast the default five attempts. Each attempt reports and pauses,
    // which makes 5 x 3000 = 15000 ms.
    fake_files_fail_next(fake_file_op::open, EACCES, 100);
    EXPECT_EQ(dos_open("USERS", 2), -1);
    EXPECT_EQ(captured_dos_errors().size(), 5u);
    EXPECT_EQ(captured_dos_errors()[0], " DOS error [ACCESS DENIED] on file [USERS] during [OPEN]");
    EXPECT_EQ(clock_ms(), 15000u);

    start();
    write_bytes("USERS", "x");
    fake_env_set("RETRY_COUNT", "2");
    file_layer_init();
    fake_files_fail_next(fake_file_op::open, EACCES, 1);   // the second attempt gets in
    EXPECT_GE(dos_open("USERS", 2), 0);
    EXPECT_EQ(captured_dos_errors().size(), 1u);
}

TEST(file_layer, other_errors_show_their_code) {
    start();
    // EMFILE becomes DOS error 4, too many open files, which is reported by its number where codes
    // 3 and 5 get a text.
    fake_files_fail_next(fake_file_op::create, EMFILE);
    EXPECT_EQ(dos_create("NEW.DAT"), -1);
    ASSERT_EQ(captured_dos_errors().size(), 1u);
    EXPECT_EQ(captured_dos_errors()[0], " DOS error [4] on file [NEW.DAT] during [CREAT]");
}

TEST(file_layer, names_are_trimmed_and_blank_names_fail_quietly) {
    start();
    write_bytes("TRIM.DAT", "abc");
    // Trailing blanks, CR, LF and the Ctrl-Z end mark are cut before the open, and the handle
    // remembers the trimmed name, which later error reports show.
    std::int16_t handle = dos_open("TRIM.DAT \r\n\x1a", 0);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(handle_name(handle), "TRIM.DAT");
    dos_close(handle);
    EXPECT_EQ(dos_open("   \t", 0), -1);
    EXPECT_EQ(dos_create("   "), -1);
    EXPECT_FALSE(dos_exists("  "));
    EXPECT_EQ(captured_core_reports(), "");
    std::string long_name(70, 'N');
    EXPECT_GE(dos_create(long_name), 0);
    EXPECT_TRUE(std::filesystem::exists(std::string(64, 'N')));   // cut to 64
    // A Linux path from the root is kept whole, however long.
    std::string deep = (std::filesystem::current_path() / std::string(70, 'D')).string();
    std::filesystem::create_directory(deep);
    // 12 is the length of "/PCBOARD.SYS". The check makes sure that the full path is longer than
    // the 64-character cut, as the case would prove nothing with a short one.
    ASSERT_GT(deep.size() + 12, 64u);
    handle = dos_create(deep + "/PCBOARD.SYS");
    EXPECT_GE(handle, 0);
    dos_close(handle);
    EXPECT_TRUE(std::filesystem::exists(deep + "/PCBOARD.SYS"));
}

TEST(file_layer, reads_are_retried_only_when_denied) {
    start();
    write_bytes("DATA", "0123456789");
    std::int16_t handle = dos_open("DATA", 0);
    ASSERT_GE(handle, 0);
    char buffer[16] = {};
    // Two denials use up two of the five attempts and leave two reports; the third attempt reads
    // the data.
    fake_files_fail_next(fake_file_op::read, EAGAIN, 2);   // a record locked by another node
    EXPECT_EQ(dos_read(handle, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(captured_dos_errors().size(), 2u);
    EXPECT_EQ(captured_dos_errors()[0], " DOS error [ACCESS DENIED] on file [DATA] during [READ]");

    // Starts a new capture so that the count below covers the EIO read alone.
    capture_core_reports();
    fake_files_fail_next(fake_file_op::read, EIO, 1);
    EXPECT_EQ(dos_read(handle, buffer, 4), -1);   // not retried
    EXPECT_EQ(captured_dos_errors().size(), 1u);
    // The failed read did not move the position: 4 of the 10 bytes were consumed before it, so 6
    // remain.
    EXPECT_EQ(dos_read(handle, buffer, 16), 6);   // fewer at the end
    dos_close(handle);
}

TEST(file_layer, write_short_and_seeks) {
    start();
    std::int16_t handle = dos_create("OUT.DAT");
    ASSERT_GE(handle, 0);
    EXPECT_EQ(dos_write(handle, "abcdef", 6), 6);
    EXPECT_FALSE(g_file_layer.dos_write_short);
    // A full disk follows the DOS convention of a short count: 0 bytes written, no report, and
    // only dos_write_short tells the caller. The EBADF write below is a real error, with -1 and a
    // report, and sets the flag too.
    fake_files_fail_next(fake_file_op::write, ENOSPC);
    EXPECT_EQ(dos_write(handle, "gh", 2), 0);   // a full disk: short, no report
    EXPECT_TRUE(g_file_layer.dos_write_short);
    EXPECT_TRUE(captured_dos_errors().empty());
    fake_files_fail_next(fake_file_op::write, EBADF);
    EXPECT_EQ(dos_write(handle, "gh", 2), -1);
    EXPECT_TRUE(g_file_layer.dos_write_short);
    EXPECT_EQ(captured_dos_errors().size(), 1u);

    // The offset is the product of the two numbers, record and size: 2 x 2 = 4 from the start.
    EXPECT_TRUE(dos_rseek(handle, 2, 2, 0));
    EXPECT_EQ(dos_seek_result(), 4);
    // The two failed writes added nothing, so the file still has 6 bytes and one before the end is
    // 5.
    EXPECT_TRUE(dos_lseek(handle, -1, 2));
    EXPECT_EQ(dos_seek_result(), 5);
    // 65535 x 65535 = 4294836225 is beyond a signed 32-bit value but fits an unsigned one, so the
    // result is cast back before it is compared.
    EXPECT_TRUE(dos_rseek(handle, 65535, 65535, 0));   // the product is 32-bit unsigned
    EXPECT_EQ(static_cast<std::uint32_t>(dos_seek_result()), 65535u * 65535u);
    capture_core_reports();
    fake_files_fail_next(fake_file_op::seek, EINVAL);
    EXPECT_FALSE(dos_lseek(handle, 0, 0));
    ASSERT_EQ(captured_dos_errors().size(), 1u);
    EXPECT_EQ(captured_dos_errors()[0], " DOS error [1] on file [OUT.DAT] during [LSEEK]");
    dos_close(handle);
}

TEST(file_layer, seek_eof_mark) {
    // The wanted position is the first Ctrl-Z in the last block, or the end if there is none, so
    // that appended text overwrites the mark. "AB" with two marks gives 2. In the last case the
    // mark at offset 10 lies before the last block, so the position is the full length, 10 + 1 +
    // 200 = 211.
    struct {
        std::string content;
        std::int32_t want;
    } cases[] = {
        {"", 0},
        {"ABC", 3},
        {"ABC\x1a", 3},
        {"AB\x1a\x1a", 2},
        {std::string(200, 'x') + "\x1a", 200},
        {std::string(128, 'x'), 128},
        {std::string(10, 'y') + "\x1a" + std::string(200, 'x'), 211},   // only the last block counts
    };
    for (auto& c : cases) {
        start();
        write_bytes("APPEND.TXT", c.content);
        std::int16_t handle = dos_open("APPEND.TXT", 2);
        dos_seek_eof_mark(handle);
        // A seek of zero from the current position moves nothing; it makes dos_seek_result give
        // the place the call before it chose.
        dos_lseek(handle, 0, 1);
        EXPECT_EQ(dos_seek_result(), c.want) << c.content.size();
        dos_close(handle);
    }
}

TEST(file_layer, exists_counts_directories_and_traces) {
    start();
    std::filesystem::create_directory("GEN");
    write_bytes("GEN/help.txt", "h");
    EXPECT_TRUE(dos_exists("GEN"));
    // Backslashes separate directories and case is ignored, so this finds GEN/help.txt. Wildcards
    // are matched the same way.
    EXPECT_TRUE(dos_exists("gen\\HELP.TXT"));
    EXPECT_TRUE(dos_exists("GEN\\*.TXT"));
    EXPECT_FALSE(dos_exists("GEN\\*.DAT"));
    EXPECT_EQ(captured_core_reports(), "");
    g_file_layer.trace_enabled = true;
    // The trace shows the name after trimming, so the blank behind X is gone.
    EXPECT_FALSE(dos_exists("X "));
    EXPECT_EQ(captured_core_reports(), "dos_exists(X)? -> FALSE\r\n");
}

TEST(file_layer, dos_drive_paths_ignore_case) {
    start();
    // DOSDRIVE_C names the host directory that stands for drive C:. A drive without such a
    // variable is reported as a missing directory.
    fake_env_set("DOSDRIVE_C", fake_files_dir() + "/drive_c");
    write_bytes("drive_c/pcb/Main/users", "USERREC");
    std::int16_t handle = dos_open("C:\\PCB\\MAIN\\USERS", 0);
    ASSERT_GE(handle, 0);
    // The buffer is one byte longer than the read and zeroed, which leaves the end mark that
    // std::string needs below.
    char buffer[8] = {};
    EXPECT_EQ(dos_read(handle, buffer, 7), 7);
    EXPECT_EQ(std::string(buffer), "USERREC");
    dos_close(handle);
    EXPECT_EQ(dos_open("D:\\PCB\\USERS", 0), -1);   // no DOSDRIVE_D
    ASSERT_EQ(captured_dos_errors().size(), 1u);
    EXPECT_NE(captured_dos_errors()[0].find("DIR NOT FOUND"), std::string::npos);
    // A new file keeps its spelling, in the directory as found.
    EXPECT_GE(dos_create("C:\\PCB\\MAIN\\NEW.DAT"), 0);
    EXPECT_TRUE(std::filesystem::exists("drive_c/pcb/Main/NEW.DAT"));
    // ".." cannot leave the drive.
    EXPECT_GE(dos_create("C:\\..\\..\\ESCAPE"), 0);
    EXPECT_TRUE(std::filesystem::exists("drive_c/ESCAPE"));
}

TEST(file_layer, copy_file) {
    start();
    write_bytes("EMPTY", "");
    EXPECT_TRUE(copy_file("EMPTY", "EMPTY.BAK"));
    EXPECT_TRUE(std::filesystem::exists("EMPTY.BAK"));
    EXPECT_EQ(std::filesystem::file_size("EMPTY.BAK"), 0u);

    std::string big;
    // 70000 bytes are more than a 16-bit length can express. Since 7 is odd, i * 7 runs through
    // all 256 byte values, so zero and Ctrl-Z must be copied as plain data.
    for (int i = 0; i < 70000; ++i) big += static_cast<char>(i * 7);
    write_bytes("BIG", big);
    EXPECT_TRUE(copy_file("BIG", "BIG.BAK"));
    EXPECT_EQ(read_bytes("BIG.BAK"), big);

    // A missing source must not leave an empty destination behind.
    EXPECT_FALSE(copy_file("MISSING", "X"));
    EXPECT_FALSE(std::filesystem::exists("X"));
}

TEST(file_layer, copy_onto_a_full_disk_removes_the_partial_copy) {
    start();
    write_bytes("SRC", std::string(40000, 'a'));
    fake_files_fail_next(fake_file_op::write, ENOSPC);
    EXPECT_FALSE(copy_file("SRC", "DEST"));
    EXPECT_FALSE(std::filesystem::exists("DEST"));
}

TEST(file_layer, a_move_the_disk_does_not_confirm_keeps_the_original) {
    start();
    write_bytes("EVENT.SYS", "event");
    write_bytes("EVENT.BAT", "old");   // the rename fails onto it, so the move copies
    // The original may be removed only once the copy is known to be on disk. When the sync fails,
    // the move fails and EVENT.SYS stays.
    fake_files_fail_next(fake_file_op::fsync, EIO);
    EXPECT_FALSE(move_file("EVENT.SYS", "EVENT.BAT"));
    EXPECT_EQ(read_bytes("EVENT.SYS"), "event");
}

TEST(file_layer, move_file) {
    start();
    write_bytes("A.TXT", "alpha");
    // The file is dated two days back because a rename keeps the old time; only a fresh stamp
    // makes B.TXT newer.
    std::filesystem::last_write_time("A.TXT", std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
    auto old_time = std::filesystem::last_write_time("A.TXT");
    EXPECT_TRUE(move_file("A.TXT", "B.TXT"));
    EXPECT_FALSE(std::filesystem::exists("A.TXT"));
    EXPECT_EQ(read_bytes("B.TXT"), "alpha");
    EXPECT_GT(std::filesystem::last_write_time("B.TXT"), old_time);   // stamped

    // Onto an existing file the rename fails, so the copy replaces it.
    write_bytes("C.TXT", "charlie");
    EXPECT_TRUE(move_file("C.TXT", "B.TXT"));
    EXPECT_EQ(read_bytes("B.TXT"), "charlie");
    EXPECT_FALSE(std::filesystem::exists("C.TXT"));
}

TEST(file_layer, replace_file_is_all_or_nothing) {
    start();
    write_bytes("SCORES", "old");
    // The replacement must carry over the mode of the file it replaces, so a known one is set
    // first.
    chmod("SCORES", 0644);
    std::uint8_t fresh[] = {'n', 'e', 'w', '!'};
    EXPECT_TRUE(dos_replace_file("SCORES", fresh));
    EXPECT_EQ(read_bytes("SCORES"), "new!");
    EXPECT_EQ(std::filesystem::status("SCORES").permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0644));

    // Unlike dos_write, which returns a silent short count for ENOSPC, a replacement that cannot
    // be completed is reported, as error 39, and the old content stays.
    fake_files_fail_next(fake_file_op::write, ENOSPC);
    std::uint8_t other[] = {'x'};
    EXPECT_FALSE(dos_replace_file("SCORES", other));
    EXPECT_EQ(read_bytes("SCORES"), "new!");
    EXPECT_EQ(captured_dos_errors().size(), 1u);
    EXPECT_EQ(captured_dos_errors()[0], " DOS error [39] on file [SCORES] during [WRITE]");
    int entries = 0;
    for (auto& entry : std::filesystem::directory_iterator(".")) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1);   // no temporary left behind
}

TEST(file_layer, region_locks_retry_like_reads) {
    start();
    write_bytes("USERS", std::string(400, ' '));
    std::int16_t handle = dos_open("USERS", 2);
    ASSERT_GE(handle, 0);
    EXPECT_TRUE(dos_lock_region(handle, 128, 128));
    dos_unlock_region(handle, 128, 128);
    // Ten denials outlast the five attempts, so the lock is refused after five reports, the same
    // count as for a denied open.
    fake_files_fail_next(fake_file_op::lock, EAGAIN, 10);
    EXPECT_FALSE(dos_lock_region(handle, 128, 128));
    EXPECT_EQ(captured_dos_errors().size(), 5u);
    EXPECT_EQ(captured_dos_errors()[0], " DOS error [ACCESS DENIED] on file [USERS] during [LOCK]");
    dos_close(handle);
}

// Without the fatal road the layer still says what went wrong, on the local
// screen, and a failure still ends the program.
TEST(file_layer, the_plain_sink_writes_reports_out_and_a_failure_ends_with_99) {
    start();
    set_report_sink(plain_report_sink);
    file_report_line("Sorry, no disk space for B.DAT");
    EXPECT_EQ(captured_core_reports(), "Sorry, no disk space for B.DAT\r\n");

    struct {
        // The null buffer is never reached because the open fails first. The text_file was never
        // opened, and reading from it gives the Pascal runtime error 103, file not open.
        std::function<void()> call;
        std::string want;
    } cases[] = {
        {[] { read_record("MISSING.DAT", 0, nullptr, 10); }, "Error: [9999] Can't open: MISSING.DAT\r\n"},
        {[] {
             text_file file;
             std::string line;
             text_read_line(file, line, 255);
         },
         "Runtime error: 103\r\n"},
    };
    for (auto& c : cases) {
        start();
        set_report_sink(plain_report_sink);
        // The fake process turns the exit into a fake_exit exception, so getting past the call
        // means that the failure did not end the program.
        try {
            c.call();
            ADD_FAILURE() << "no exit";
        } catch (const fake_exit& e) {
            EXPECT_EQ(e.code, 99);
        }
        EXPECT_EQ(captured_core_reports(), c.want);
    }
}
