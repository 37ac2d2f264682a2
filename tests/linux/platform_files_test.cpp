// SPDX-License-Identifier: MIT
// DOS names on the real file system.
#include <stdlib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>

#include "core/file_layer.h"
#include "platform/files.h"
#include "tests/support/report_capture.h"
#include "tests/support/reset.h"
#include "tests/support/temp_dir.h"

namespace {

void start() {
    reset_all();
    capture_core_reports();
    g_file_layer.report_wait_ms = 0;
    // Drive mappings come from the environment, so one left by the shell or an earlier test would
    // change where names lead.
    unsetenv("DOSDRIVE_C");
    unsetenv("DOSDRIVE_D");
}

}   // namespace

TEST(platform_files, configuration_path_whatever_the_case) {
    start();
    std::string dir = temp_dir_fresh();
    std::filesystem::create_directories("bbs/pcb/main");
    std::ofstream("bbs/pcb/main/users") << "record";
    // C: now stands for the bbs directory, so C:\PCB\MAIN\USERS must find bbs/pcb/main/users, with
    // the case of every part ignored.
    setenv("DOSDRIVE_C", (dir + "/bbs").c_str(), 1);
    std::int16_t handle = dos_open("C:\\PCB\\MAIN\\USERS", 0);
    ASSERT_GE(handle, 0);
    dos_close(handle);
    EXPECT_EQ(dos_open("c:\\pcb\\Main\\Users", 0) >= 0, true);
    // Exact match first; among case-insensitive ones the first in byte order.
    std::ofstream("bbs/pcb/Readme") << "R";
    std::ofstream("bbs/pcb/readme") << "r";
    std::ofstream("bbs/pcb/README") << "U";
    EXPECT_EQ(files_resolve("C:\\PCB\\readme").path, dir + "/bbs/pcb/readme");
    // No file is spelled ReadMe. Of the three candidates README sorts first, because E (0x45)
    // comes before e (0x65) and R before r.
    EXPECT_EQ(files_resolve("C:\\PCB\\ReadMe").path, dir + "/bbs/pcb/README");
    // A plain Linux path passes through, and is found without regard to case too.
    EXPECT_TRUE(dos_exists(dir + "/BBS/PCB/MAIN/USERS"));
    unsetenv("DOSDRIVE_C");
}

// Both opens fail with -1, but only a missing directory is reported; a file missing from an
// existing directory fails quietly.
TEST(platform_files, missing_file_and_missing_directory) {
    start();
    std::string dir = temp_dir_fresh();
    setenv("DOSDRIVE_C", dir.c_str(), 1);
    EXPECT_EQ(dos_open("C:\\PCB\\NOFILE", 0), -1);   // C:\PCB does not exist either
    EXPECT_EQ(captured_dos_errors().size(), 1u);
    // Capturing afresh drops the first report, so the empty check below covers the second open
    // alone.
    capture_core_reports();
    std::filesystem::create_directory("pcb");
    EXPECT_EQ(dos_open("C:\\PCB\\NOFILE", 0), -1);
    EXPECT_TRUE(captured_dos_errors().empty());
    // files_open gives failures as negated DOS codes: -3 is path not found, and -5 is access
    // denied.
    EXPECT_EQ(files_open("Q:\\X", 0), -3);   // an unmapped drive
    unsetenv("DOSDRIVE_C");
}

TEST(platform_files, rooted_names_stay_on_the_current_drive) {
    start();
    std::string dir = temp_dir_fresh();
    std::filesystem::create_directories("drive/work");
    setenv("DOSDRIVE_D", (dir + "/drive").c_str(), 1);
    // The current directory lies inside what D: maps to, so a name starting with a backslash
    // resolves from the top of drive, not from work.
    std::filesystem::current_path("drive/work");
    std::int16_t handle = dos_create("\\MADE.TXT");
    ASSERT_GE(handle, 0);
    dos_close(handle);
    EXPECT_TRUE(std::filesystem::exists(dir + "/drive/MADE.TXT"));
    unsetenv("DOSDRIVE_D");
    // With no drive holding the current directory, its root is the current directory.
    handle = dos_create("\\..\\HERE.TXT");
    ASSERT_GE(handle, 0);
    dos_close(handle);
    // The leading .. cannot climb above the root, so \..\HERE.TXT stays in work.
    EXPECT_TRUE(std::filesystem::exists(dir + "/drive/work/HERE.TXT"));
    EXPECT_FALSE(std::filesystem::exists("/HERE.TXT"));
}

// A lock conflict may show up as EACCES or EAGAIN, depending on the system, so both must become
// code 5, access denied.
TEST(platform_files, errno_to_dos_codes) {
    EXPECT_EQ(files_dos_error(ENOENT), 2);
    EXPECT_EQ(files_dos_error(ENOTDIR), 3);
    EXPECT_EQ(files_dos_error(EMFILE), 4);
    EXPECT_EQ(files_dos_error(EACCES), 5);
    EXPECT_EQ(files_dos_error(EAGAIN), 5);
}

TEST(platform_files, directory_is_no_file_to_open) {
    start();
    temp_dir_fresh();
    std::filesystem::create_directory("GEN");
    EXPECT_EQ(files_open("GEN", 0), -5);
    // A directory cannot be opened, yet it counts as existing, again whatever the case.
    EXPECT_TRUE(dos_exists("gen"));
}
