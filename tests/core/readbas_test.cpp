// SPDX-License-Identifier: MIT
#include "core/readbas.h"

#include <gtest/gtest.h>
#include <fstream>

#include "core/file_layer.h"
#include "tests/support/reset.h"

namespace {

// Exercises a line reader whose whole state is the global g_readbas: raw lines, lines without
// comments, numbers, flags, saved strings and comma-separated fields. open_with puts the given
// bytes in a file and opens it; the tests then read strictly in file order, because each read
// consumes its input, and finish with closefile. The expected values therefore depend on every
// earlier read in the same test.
void open_with(std::string_view content) {
    {
        // Binary mode keeps the line ends exactly as given, and the inner scope closes the stream
        // so that the bytes are in the file before openfile reads it.
        std::ofstream out("PCBOARD.DAT", std::ios::binary);
        out << content;
    }
    openfile("PCBOARD.DAT");
    ASSERT_TRUE(g_readbas.ok);
}

}   // namespace

TEST(readbas, open_and_lines_to_the_end) {
    reset_all();
    openfile("");
    EXPECT_FALSE(g_readbas.ok);
    openfile("NOFILE.DAT");
    EXPECT_FALSE(g_readbas.ok);
    EXPECT_FALSE(g_readbas.buffer.data);

    open_with("one\r\ntwo\r\n");
    EXPECT_EQ(g_readbas.line, 1);
    EXPECT_EQ(g_readbas.buffer.size, 8704u);
    std::string line;
    // The limit cuts "one" to "on" and the rest of the line is dropped, since the next read gives
    // "two".
    getline_raw(line, 2);
    EXPECT_EQ(line, "on");
    getline_raw(line, 255);
    EXPECT_EQ(line, "two");
    EXPECT_TRUE(endfile());
    for (int i = 0; i < 2; ++i) {
        getline_raw(line, 255);
        EXPECT_EQ(line, "\x1a");
    }
    // Counting starts at 1 and two lines were read, giving 3; the reads past the end add nothing.
    EXPECT_EQ(g_readbas.line, 3);
    std::int16_t number = 7;
    getint(number);
    EXPECT_EQ(number, 0);
    bool flag = true;
    getflag(flag);
    EXPECT_FALSE(flag);
    closefile();
    EXPECT_FALSE(g_readbas.buffer.data);
}

TEST(readbas, getint_and_getflag) {
    reset_all();
    open_with("120\r\n  45\r\n12 # c\r\nabc\r\n\r\n-32768\r\n32768\r\n-1\r\n 0\r\nYes\r\nyes\r\n");
    // Bad numbers give 0 and not a partial value: "12 # c" is not 12, and 32768 is one more than
    // 16 bits hold.
    std::int16_t want_ints[] = {120, 45, 0, 0, 0, -32768, 0};
    for (auto want : want_ints) {
        std::int16_t value = 99;
        getint(value);
        EXPECT_EQ(value, want);
    }
    bool want_flags[] = {true, false, true, false};
    for (bool want : want_flags) {
        // Starting from the opposite value makes the check fail if getflag leaves the variable
        // alone.
        bool value = !want;
        getflag(value);
        EXPECT_EQ(value, want);
    }
    closefile();
}

TEST(readbas, comments_and_saved_strings) {
    reset_all();
    open_with("  C:\\PCB\\   # the home\r\n  C:\\PCB\\   \r\n#only\r\nkept line\r\nA\r\nB\r\nC\r\nlast\r\n");
    std::string line;
    getline(line, 255);
    EXPECT_EQ(line, "C:\\PCB\\");
    getline(line, 255);
    // Trailing blanks go only when a comment follows them; leading blanks go either way.
    EXPECT_EQ(line, "C:\\PCB\\   ");
    getline(line, 255);
    EXPECT_EQ(line, "");
    saved_string saved;
    getstr_saved(saved);
    EXPECT_EQ(saved_text(saved), "kept line");
    // Zero lines consumes nothing, so the next call passes A and B, and skipline then takes C.
    skiplines(0);
    skiplines(2);
    EXPECT_EQ(g_readbas.scratch_line, "B");
    skipline();
    getline(line, 255);
    EXPECT_EQ(line, "last");
    closefile();

    g_readbas.comment_char = ';';
    std::string text = "  value ; note  ";
    strip_comment(text);
    EXPECT_EQ(text, "value");
}

TEST(readbas, fields) {
    reset_all();
    open_with("A, B,C\r\n# skipped, x\r\n  c:\\pcb\\gen\\,12a3,ABCDEFGHIJKLMN\nlast");
    std::string field;
    for (const char* want : {"A", "B", "C"}) {
        getfield(field, 20);
        EXPECT_EQ(field, want);
    }
    getpath(field);
    EXPECT_EQ(field, "C:\\PCB\\GEN");
    std::int16_t number = 0;
    getfield_int(number);
    // Non-digits are dropped from a field, so "12a3" becomes 123, whereas getint gave 0 for "12 #
    // c".
    EXPECT_EQ(number, 123);
    getfield(field, 5);
    EXPECT_EQ(field, "ABCDN");   // the first maximum - 1 and the last
    getfield(field, 20);
    EXPECT_EQ(field, "last");
    getfield(field, 20);
    EXPECT_EQ(field, "\x1a");
    closefile();
}

TEST(readbas, second_open_warns_and_goes_on) {
    reset_all();
    {
        std::ofstream("FIRST.DAT") << "1\r\n";
        std::ofstream("SECOND.DAT") << "2\r\n";
    }
    openfile("FIRST.DAT");
    openfile("SECOND.DAT");   // the warning goes through log_message
    ASSERT_TRUE(g_readbas.ok);
    EXPECT_EQ(g_readbas.name, "SECOND.DAT");
    std::int16_t value = 0;
    getint(value);
    EXPECT_EQ(value, 2);
    closefile();
}
