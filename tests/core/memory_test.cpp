// SPDX-License-Identifier: MIT
#include "core/memory.h"

#include <gtest/gtest.h>

#include "core/file_layer.h"
#include "tests/fakes/fake_process.h"
#include "tests/support/report_capture.h"
#include "tests/support/reset.h"

// Checks length-prefixed saved strings and DOS blocks rounded up to 16 bytes, partly against a
// faked amount of free memory. Releasing either kind clears its owner, and a second release does
// nothing. Shortage is only a warning for savestr, which still stores the text, while dos_getmem
// reports it and exits with 99.
TEST(memory, saved_strings) {
    reset_all();
    saved_string p;
    savestr(p, "");
    ASSERT_TRUE(p.block);
    EXPECT_EQ(p.block[0], 0);
    savestr(p, "C:\\PCB");
    EXPECT_EQ(saved_text(p), "C:\\PCB");
    EXPECT_EQ(p.block[0], 6);
    savestr(p, saved_text(p));   // saving a saved text into its own pointer
    EXPECT_EQ(saved_text(p), "C:\\PCB");
    savestr(p, std::string(200, 'a'));
    // Byte 0 holds the length, so a text ends at 255: 200 a's leave room for 55 of the 100 b's.
    append_saved(p, std::string(100, 'b'));
    EXPECT_EQ(saved_text(p), std::string(200, 'a') + std::string(55, 'b'));
    release_saved(p);
    EXPECT_FALSE(p.block);
    release_saved(p);
    EXPECT_EQ(saved_text(p), "");
}

TEST(memory, savestr_warns_when_short_of_room) {
    reset_all();
    capture_core_reports();
    fake_process_set_memory(64);
    saved_string p;
    savestr(p, "ABC");
    EXPECT_EQ(captured_core_reports(), "out of heap, savestr: [ABC]\r\n");
    EXPECT_EQ(saved_text(p), "ABC");
}

TEST(memory, dos_blocks_are_whole_paragraphs_and_zeroed) {
    reset_all();
    struct {
        std::uint16_t size;
        std::uint32_t bytes;
    } cases[] = {{1, 16}, {16, 16}, {17, 32}, {8704, 8704}};
    for (auto& c : cases) {
        dos_block block;
        dos_getmem(block, c.size);
        ASSERT_TRUE(block.data);
        EXPECT_EQ(block.size, c.bytes);
        for (std::uint32_t i = 0; i < c.size; ++i) ASSERT_EQ(block.data[i], 0);
        dos_freemem(block);
        EXPECT_FALSE(block.data);
        dos_freemem(block);
    }
    // 1000 bytes hold 62 whole paragraphs of 16, which makes 992.
    fake_process_set_memory(1000);
    EXPECT_EQ(dos_largest_block(), 992u);
}

TEST(memory, refused_block_reports_and_ends_with_99) {
    reset_all();
    capture_core_reports();
    fake_process_set_memory(1000);
    dos_block block;
    // The exit arrives as a fake_exit exception, so reaching FAIL would mean the refusal returned
    // to its caller.
    try {
        dos_getmem(block, 8704);
        FAIL() << "dos_getmem returned";
    } catch (const fake_exit& e) {
        EXPECT_EQ(e.code, 99);
    }
    EXPECT_EQ(captured_core_reports(),
              "\r\ndos_getmem: Can't allocate 8704 bytes.\r\nLargest available block is 992 bytes.");
}
