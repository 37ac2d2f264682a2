// SPDX-License-Identifier: MIT
#include "tests/screen/console_fixture.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

#include "bbs/records/pcboard_dat.h"
#include "bbs/records/pcboard_records.h"
#include "bbs/records/pcboard_sys_fields.h"
#include "core/call.h"
#include "core/file_layer.h"
#include "input/key_input.h"
#include "sysop/block_reader.h"
#include "sysop/node_status.h"

namespace {

// One node status record, 53 bytes: status letter, second status
// character, node number (2, a space in the first byte marks an unused
// record), name (25), city (24).
std::string node_record(char status, char second, std::string_view node, std::string_view name, std::string_view city) {
    std::string record(53, ' ');
    record[0] = status;
    record[1] = second;
    record.replace(2, node.size(), node);
    record.replace(4, name.size(), name);
    record.replace(29, city.size(), city);
    return record;
}

struct node_status_test : console_test {
    std::filesystem::path old_dir;
    std::filesystem::path dir;

    void SetUp() override {
        console_test::SetUp();
        old_dir = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "nodes-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        std::filesystem::current_path(dir);
        console_init();
        caller_window();
        g_pcb.pcbsys_record[0] = '-';   // display on: the screen shows what the caller sees
        g_pcb.pcbsys_record[1] = '1';
        hand_down_pcbsys_flags();   // as the record's writers hand its flags down
        g_pcbdat.node_status_path = "NODES";
        set_exit_reason('K');   // a local run: no time limit ends the listing
    }
    void TearDown() override {
        std::filesystem::current_path(old_dir);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    static void write_file(const std::string& name, std::string_view bytes) {
        std::ofstream out(name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // The caller window's rows, trailing blanks removed, up to the first empty one.
    static std::vector<std::string> screen_lines() {
        std::vector<std::string> lines;
        for (int y = 1; y <= 23; ++y) {
            std::string r = row(y);
            if (!r.empty()) lines.push_back(r);
        }
        return lines;
    }
};

TEST_F(node_status_test, listing_skips_unused_records) {
    write_file("NODES", node_record('A', ' ', "1 ", "SYSOP", "") + node_record('U', ' ', "  ", "GHOST", "NOWHERE") +
                            node_record('Z', '4', "3 ", "ANN SMITH", "TUCSON, AZ"));
    node_list();
    std::vector<std::string> want = {
        "Node          Status                     Caller",
        "----   ---------------------   -------------------------",
        " 1     Available for Chat      SYSOP",
        " 3     Chatting with Node      ANN SMITH - TUCSON, AZ",
    };
    EXPECT_EQ(screen_lines(), want);
}

TEST_F(node_status_test, listing_of_a_missing_file_shows_nothing) {
    g_pcbdat.node_status_path = "NO-SUCH-FILE";
    node_list();
    EXPECT_TRUE(screen_lines().empty());
}

TEST_F(node_status_test, chat_request_is_shown_once_per_call) {
    g_pcbdat.multi_node = true;
    g_pcbdat.node_text = "3";
    g_pcbdat.node_check_interval = 30;
    fake_clock_set_wall({2026, 3, 14, 6, 10, 0, 0, 0});
    // Node 2 pages node 3.
    write_file("NODES", node_record('A', ' ', "1 ", "SYSOP", "") + node_record('R', '3', "2 ", "ANN SMITH", "") +
                            node_record('A', ' ', "3 ", "JOHN DOE", ""));
    g_pcb.pcbsys_record[6] = '-';   // caller alarm on: the local screen beeps too
    hand_down_pcbsys_flags();       // as the record's writers hand its flags down
    int beeps = fake_terminal().beeps;
    poll_chat_request();
    EXPECT_EQ(screen_lines().at(0), "(ANN SMITH) on node (2) wants to CHAT with you!");
    EXPECT_EQ(fake_terminal().beeps, beeps + 1);
    EXPECT_FALSE(g_node_status.chat_poll_enabled);

    local_clear();
    fake_clock_advance_ms(60000);
    poll_chat_request();
    EXPECT_TRUE(screen_lines().empty());
}

TEST_F(node_status_test, polls_at_most_every_interval_across_midnight) {
    g_pcbdat.multi_node = true;
    g_pcbdat.node_text = "3";
    g_pcbdat.node_check_interval = 30;
    fake_clock_set_wall({2026, 3, 14, 6, 23, 59, 50, 0});
    write_file("NODES", node_record('A', ' ', "1 ", "SYSOP", ""));
    poll_chat_request();
    std::int32_t first = g_node_status.last_chat_poll;
    EXPECT_EQ(first, 86390);
    // A page arrives; 20 seconds later (past midnight) is too soon.
    write_file("NODES", node_record('R', '3', "1 ", "SYSOP", ""));
    fake_clock_advance_ms(20000);
    poll_chat_request();
    EXPECT_TRUE(screen_lines().empty());
    fake_clock_advance_ms(10000);   // 30 seconds after the last poll
    poll_chat_request();
    EXPECT_EQ(screen_lines().at(0), "(SYSOP) on node (1) wants to CHAT with you!");
}

TEST_F(node_status_test, block_reader_buffers_whole_records) {
    std::string bytes;
    for (int i = 0; i < 300; ++i) {
        std::string record(53, char('a' + i % 26));
        record.replace(0, 3, std::to_string(1000 + i).substr(1));
        bytes += record;
    }
    bytes += "short";   // a part record at the end is not a record
    write_file("RECORDS", bytes);

    block_file file;
    block_open(file, "RECORDS", 2000, 53);
    ASSERT_FALSE(g_block_reader.block_error);
    EXPECT_EQ(file.records_per_buffer, 1226);   // 65024 div 53
    block_close(file);

    block_open(file, "RECORDS", 20, 53);
    std::array<std::uint8_t, 53> record{};
    block_seek(file, 200);
    block_read(file, record.data());
    EXPECT_EQ(std::string(record.begin(), record.begin() + 3), "200");
    // Backwards: the buffer is filled from a quarter-buffer before the target.
    block_seek(file, 100);
    block_read(file, record.data());
    EXPECT_EQ(std::string(record.begin(), record.begin() + 3), "100");
    EXPECT_EQ(file.block_start, 95);
    EXPECT_EQ(block_position(file), 101);
    block_seek(file, 96);   // still in the buffer
    block_read(file, record.data());
    EXPECT_EQ(std::string(record.begin(), record.begin() + 3), "096");
    EXPECT_EQ(file.block_start, 95);

    int count = 0;
    block_seek(file, 290);
    for (;;) {
        block_read(file, record.data());
        if (g_block_reader.block_error) break;
        ++count;
    }
    EXPECT_EQ(count, 10);   // 290..299, the short tail left out
    block_close(file);
}

TEST_F(node_status_test, block_open_of_a_missing_file_is_an_error) {
    block_file file;
    block_open(file, "MISSING", 20, 53);
    EXPECT_TRUE(g_block_reader.block_error);
    std::array<std::uint8_t, 53> record{};
    block_read(file, record.data());
    EXPECT_TRUE(g_block_reader.block_error);
    block_close(file);
}

TEST_F(node_status_test, touch_file_creates_an_empty_file) {
    write_file("ENDPCB", "old contents");
    touch_file("ENDPCB");
    touch_file("NEWMARK");
    EXPECT_EQ(std::filesystem::file_size("ENDPCB"), 0u);
    EXPECT_TRUE(std::filesystem::exists("NEWMARK"));
}

}   // namespace
