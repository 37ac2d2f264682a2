// SPDX-License-Identifier: MIT
#include "core/text_file.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/file_layer.h"
#include "tests/fakes/fake_files.h"
#include "tests/fakes/fake_process.h"
#include "tests/support/report_capture.h"
#include "tests/support/reset.h"

namespace {

// Checks buffered text files byte for byte: reading lines, writing, appending, failing and
// replacing one file by another. write_bytes and read_bytes use plain binary streams, so they see
// what is really in a file and not what text_file still holds in its buffer. A text_file goes
// through a fixed order: assign_file, an opening call, reads or writes, then a close. The
// text_try_ calls return a result code, while the other calls end in a runtime error that the
// tests see as a fake_exit exception.
void write_bytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads exactly count lines even when the file has ended, so a caller can ask for one more and see
// what reading past the end gives. With cut set, the part of a line beyond capacity is thrown
// away; without it, that part comes back as the next line.
std::vector<std::string> read_lines(std::string_view content, std::size_t capacity, int count, bool cut = false) {
    write_bytes("IN.TXT", content);
    text_file file;
    assign_file(file, "IN.TXT");
    text_reset(file);
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        std::string line;
        if (cut) text_read_line_cut(file, line, capacity);
        else text_read_line(file, line, capacity);
        lines.push_back(line);
    }
    text_close(file);
    return lines;
}

}   // namespace

TEST(text_file, read_line) {
    reset_all();
    using lines = std::vector<std::string>;
    EXPECT_EQ(read_lines("AB\r\nCD", 255, 3), (lines{"AB", "CD", "\x1a"}));
    EXPECT_EQ(read_lines("", 255, 2), (lines{"\x1a", "\x1a"}));
    // A lone CR vanishes, so "A", CR, "B" reads as "AB". A lone LF ends a line, which makes the
    // second LF an empty line, and the end mark closes "C" without being part of it.
    EXPECT_EQ(read_lines("A\rB\n\nC\x1a", 255, 4), (lines{"AB", "", "C", "\x1a"}));
    // An end mark at the start of a read is handed out as a line of its own, and the next read
    // goes on behind it.
    EXPECT_EQ(read_lines("\x1a"
                         "X\r\n",
                         255, 2),
              (lines{"\x1a", "X"}));
    EXPECT_EQ(read_lines("\x01\xb3\x80\r\n", 255, 1), (lines{"\x01\xb3\x80"}));
    EXPECT_EQ(read_lines("ABCDE\r\nF", 3, 3), (lines{"ABC", "DE", "F"}));   // the rest comes next
    // Lines across the 128-byte buffer's refills.
    std::string long_line(300, 'q');
    EXPECT_EQ(read_lines(long_line + "\r\nEND\r\n", 255, 3),
              (lines{std::string(255, 'q'), std::string(45, 'q'), "END"}));
}

TEST(text_file, read_line_cut_drops_the_rest_of_a_long_line) {
    reset_all();
    using lines = std::vector<std::string>;
    const std::string q255(255, 'q');
    EXPECT_EQ(read_lines(q255 + std::string(45, 'r') + "\r\nEND\r\n", 255, 2, true), (lines{q255, "END"}));
    // The line end after a full line must be consumed as well, or the second read would give an
    // empty line instead of "END".
    EXPECT_EQ(read_lines(q255 + "\r\nEND\r\n", 255, 2, true), (lines{q255, "END"}));   // exactly full
    EXPECT_EQ(read_lines(q255 + "\nEND", 255, 2, true), (lines{q255, "END"}));
    // The end mark in the dropped rest stays: nothing after it is read.
    EXPECT_EQ(read_lines(q255 + "rr\x1a"
                                "AFTER\r\nLATER\r\n",
                         255, 2, true),
              (lines{q255, "\x1a"}));
    // With no line end to stop at, dropping the rest runs to the end of the file, so the next read
    // gives the end mark.
    EXPECT_EQ(read_lines(q255 + "rrr", 255, 2, true), (lines{q255, "\x1a"}));
    EXPECT_EQ(read_lines("ABCDE\r\nF", 3, 2, true), (lines{"ABC", "F"}));
}

TEST(text_file, write_is_buffered_and_lines_end_with_cr_lf) {
    reset_all();
    text_file file;
    assign_file(file, "OUT.TXT");
    text_rewrite(file);
    text_write_line(file, "first");
    EXPECT_EQ(read_bytes("OUT.TXT"), "");   // nothing written until the buffer fills or the close
    text_write(file, std::string(200, 'x'));
    // 7 bytes from the first line and 200 more make 207. One full buffer of 128 has gone out, and
    // the other 79 wait for the close.
    EXPECT_EQ(read_bytes("OUT.TXT").size(), 128u);
    text_close(file);
    EXPECT_EQ(read_bytes("OUT.TXT"), "first\r\n" + std::string(200, 'x'));
}

TEST(text_file, append_over_the_end_mark) {
    reset_all();
    struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"OLD\r\n\x1a", "OLD\r\nNEW\r\n"},
        {"OLD\r\n", "OLD\r\nNEW\r\n"},
        {"", "NEW\r\n"},
    };
    for (auto& c : cases) {
        // An end mark already in the file has to be overwritten, or the new line would stand
        // behind it, where a reader stops.
        write_bytes("LOG.TXT", c.before);
        text_file file;
        assign_file(file, "LOG.TXT");
        text_append(file);
        text_write_line(file, "NEW");
        text_close(file);
        EXPECT_EQ(read_bytes("LOG.TXT"), c.after);
    }
    // The loop leaves LOG.TXT behind, so it is removed to let the next open meet a missing file.
    std::filesystem::remove("LOG.TXT");
    text_file file;
    assign_file(file, "LOG.TXT");
    EXPECT_EQ(text_try_append(file), 0);   // a missing file is created
    text_write(file, "x");
    text_close(file);
    EXPECT_EQ(read_bytes("LOG.TXT"), "x");
}

TEST(text_file, open_results_and_runtime_errors) {
    reset_all();
    capture_core_reports();
    text_file file;
    assign_file(file, "MISSING.TXT");
    EXPECT_EQ(text_try_reset(file), 2);
    EXPECT_EQ(captured_core_reports(), "");
    // A missing file in an existing directory gave a quiet result; a missing directory is reported
    // first and gives a different code.
    assign_file(file, "NODIR\\MISSING.TXT");
    EXPECT_EQ(text_try_reset(file), 65535);   // after a report
    EXPECT_EQ(captured_dos_errors().size(), 1u);
    EXPECT_THROW(text_reset(file), fake_exit);   // the fatal road

    write_bytes("IN.TXT", "abc");
    assign_file(file, "IN.TXT");
    text_reset(file);
    EXPECT_THROW(text_write(file, "x"), fake_exit);   // not open for output
    text_close(file);
}

TEST(text_file, full_disk_is_a_runtime_error) {
    reset_all();
    text_file file;
    assign_file(file, "OUT.TXT");
    text_rewrite(file);
    text_write(file, "abc");
    // Three bytes do not fill the buffer, so the first real write, and with it the failure, comes
    // inside text_close.
    fake_files_fail_next(fake_file_op::write, ENOSPC);
    EXPECT_THROW(text_close(file), fake_exit);
    // The file counts as closed even though its last write failed.
    EXPECT_EQ(file.mode, text_mode::closed);
}

TEST(text_file, close_replacing) {
    reset_all();
    write_bytes("SCORES.TXT", "old\r\n");
    text_file file;
    assign_file(file, "SCORES.NEW");
    text_rewrite(file);
    text_write_line(file, "new");
    // The new text is complete under its own name before it takes over the old one, and the
    // temporary name is gone afterwards.
    text_close_replacing(file, "SCORES.TXT");
    EXPECT_EQ(read_bytes("SCORES.TXT"), "new\r\n");
    EXPECT_FALSE(std::filesystem::exists("SCORES.NEW"));

    assign_file(file, "SCORES.NEW");
    text_rewrite(file);
    text_write_line(file, "lost");
    // The failure strikes before the old file is replaced, so the old contents survive and the
    // unfinished new file is removed.
    fake_files_fail_next(fake_file_op::fsync, EIO);
    EXPECT_THROW(text_close_replacing(file, "SCORES.TXT"), fake_exit);
    EXPECT_EQ(read_bytes("SCORES.TXT"), "new\r\n");   // the old file stays whole
    EXPECT_FALSE(std::filesystem::exists("SCORES.NEW"));
}
