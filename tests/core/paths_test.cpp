// SPDX-License-Identifier: MIT
#include "core/paths.h"

#include <gtest/gtest.h>

#include "tests/support/reset.h"

// Pins down the path helpers with literal inputs: joining, splitting and wildcard matching. Every
// test calls reset_all first and then compares returned values, so no test depends on another.
// Some expected results look odd, such as a result cut short or a directory left in place, and
// they are part of the behaviour these tests hold fixed.
TEST(paths, join_upper_cases_and_adds_one_backslash) {
    reset_all();
    EXPECT_EQ(path_join("C:\\PCB", "pcboard.sys"), "C:\\PCB\\PCBOARD.SYS");
    EXPECT_EQ(path_join("C:\\PCB\\", "x"), "C:\\PCB\\X");
    EXPECT_EQ(path_join("", "x"), "\\X");
    // Sixty characters, a backslash and the name would make 62, so this shows the result being
    // held to 50.
    EXPECT_EQ(path_join(std::string(60, 'd'), "x").size(), 50u);
    EXPECT_EQ(path_join3("c:\\", "pcb", ".dat"), "C:\\PCB.DAT");
}

TEST(paths, parts) {
    reset_all();
    EXPECT_EQ(file_name_part("C:/PCB/GEN/HELP"), "HELP");
    // A relative path comes back whole, directory included, while the rooted paths above and below
    // lose theirs.
    EXPECT_EQ(file_name_part("GEN\\HELP"), "GEN\\HELP");
    EXPECT_EQ(file_name_part("\\HELP\\X.TXT"), "X.TXT");
    EXPECT_EQ(file_name_part("AB"), "AB");
    EXPECT_EQ(file_name_part("1:X"), "1:X");   // first character below "A"
    EXPECT_EQ(directory_part("C:\\PCB\\FILE.TXT"), "C:\\PCB");
    // The root's backslash goes too, so this result equals the one for the drive-relative name
    // below.
    EXPECT_EQ(directory_part("C:\\FILE.TXT"), "C:");
    EXPECT_EQ(directory_part("C:FILE.TXT"), "C:");
    EXPECT_EQ(directory_part("FILE.TXT"), "");
}

TEST(paths, wildcard_match) {
    reset_all();
    struct {
        const char* pattern;
        const char* name;
        bool want;
    } cases[] = {
        {"*.*", "anything", true},
        {"*.", "README", true},
        {"*.", "READ.ME", false},
        {"*.", "ABCDEFGHIJ.X", true},   // first "." after position 9
        {"A?C", "abc", true},           // the name is upper-cased
        {"abc", "ABC", false},          // the pattern is not
        {"*.TXT", "FILE.TXT", true},
        {"*.TXT", "FILE.TX", false},
        {"F*", "FILE.TXT", true},
        {"F*T", "FILE.TXT", true},
        {"F*Q", "FILE.TXT", false},
        {"FILE.TXT", "FILE.TXT", true},
        {"FILE", "FILE.TXT", false},
        {"FILE.TXT?", "FILE.TXT", false},
        {"?", "", false},
        {"", "", true},
        {"HALVORIC.SCOX", "HALVORIC.SCOX", false},   // the name is cut to 12
    };
    for (auto& c : cases) {
        EXPECT_EQ(wildcard_match(c.pattern, c.name), c.want) << c.pattern << " / " << c.name;
    }
}
