// SPDX-License-Identifier: MIT
// The caller log shared by several nodes: lines appended by many processes
// at once stay whole, each 62 characters and CR LF, none lost or torn.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "bbs/records/pcboard_dat.h"
#include "bbs/services/caller_log.h"
#include "platform/files.h"
#include "tests/support/reset.h"
#include "tests/support/run_together.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int node_count = 12;
constexpr int lines_per_node = 400;

// Lengths from 20 to 79, so that both padded and cut lines are written.
std::string node_text(int node, int line) {
    std::string text = "NODE " + std::to_string(node) + " LINE " + std::to_string(line) + " ";
    std::size_t length = 20 + static_cast<std::size_t>((line * 7 + node) % 60);
    while (text.size() < length) text += static_cast<char>('a' + (text.size() + static_cast<std::size_t>(node)) % 26);
    return text;
}

std::string as_logged(const std::string& text) {
    std::string line = text.substr(0, 62);
    line.resize(62, ' ');
    return line;
}

}   // namespace

TEST(bbs_caller_log, lines_from_many_processes_at_once_stay_whole_and_all_arrive) {
    reset_all();
    std::string dir = temp_dir_fresh();
    g_pcbdat.caller_log_path = dir + "/CALLER";
    std::ofstream(g_pcbdat.caller_log_path, std::ios::binary) << std::string(62, 'P') << "\r\n";   // PCBoard's line

    auto codes = run_together(node_count, [](int i) {
        for (int line = 0; line < lines_per_node; ++line) log_line(node_text(i + 1, line));
        return 0;
    });
    EXPECT_EQ(codes, std::vector<int>(node_count, 0));

    std::ifstream in(g_pcbdat.caller_log_path, std::ios::binary);
    std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(log.size(), static_cast<std::size_t>(1 + node_count * lines_per_node) * 64);
    EXPECT_EQ(log.substr(0, 64), std::string(62, 'P') + "\r\n");
    // Each node's lines are whole and in the order it wrote them.
    std::map<int, int> next_line;
    for (std::size_t at = 64; at < log.size(); at += 64) {
        ASSERT_EQ(log.substr(at + 62, 2), "\r\n") << "at byte " << at;
        std::string line = log.substr(at, 62);
        int node = 0;
        int number = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "NODE %d LINE %d", &node, &number), 2) << line;
        ASSERT_EQ(number, next_line[node]) << "node " << node;
        ASSERT_EQ(line, as_logged(node_text(node, number)));
        ++next_line[node];
    }
    ASSERT_EQ(next_line.size(), static_cast<std::size_t>(node_count));
    for (auto [node, count] : next_line) EXPECT_EQ(count, lines_per_node) << "node " << node;
}

// Some writers leave a Ctrl-Z end mark after their text (a DOS editor saving
// the log); every append cuts a trailing mark first. A cut made from a stale
// look at the end would take another node's line with it: the look, the cut
// and the write happen under one lock, so every line arrives.
TEST(bbs_caller_log, cutting_an_end_mark_never_takes_another_nodes_line) {
    reset_all();
    std::string dir = temp_dir_fresh();
    std::string path = dir + "/CALLER";
    constexpr int writers = 8;
    constexpr int records = 300;
    auto codes = run_together(writers, [&](int node) {
        for (int n = 0; n < records; ++n) {
            char text[64];
            int size = std::snprintf(text, sizeof text, "NODE %d RECORD %03d\r\n%s", node, n,
                                     node % 2 == 0 ? "\x1a" : "");
            if (files_append(path, text, static_cast<std::uint32_t>(size)) != size) return 1;
        }
        return 0;
    });
    EXPECT_EQ(codes, std::vector<int>(writers, 0));
    std::ifstream in(path, std::ios::binary);
    std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!log.empty() && log.back() == '\x1a') log.pop_back();   // the last writer's mark
    std::map<int, int> next;
    std::size_t at = 0;
    while (at < log.size()) {
        std::size_t end = log.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << log.substr(at);
        int node = -1, number = -1;
        ASSERT_EQ(std::sscanf(log.c_str() + at, "NODE %d RECORD %d", &node, &number), 2) << log.substr(at, 40);
        ASSERT_EQ(number, next[node]) << "node " << node;
        ++next[node];
        at = end + 2;
    }
    for (int node = 0; node < writers; ++node) EXPECT_EQ(next[node], records) << "node " << node;
}
