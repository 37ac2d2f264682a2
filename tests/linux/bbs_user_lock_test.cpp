// SPDX-License-Identifier: MIT
// USERS records shared between nodes, on real fcntl locks: a record another
// process holds locked, and several processes writing one record at once.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "bbs/records/pcboard_dat.h"
#include "bbs/records/pcboard_records.h"
#include "bbs/records/pcboard_sys.h"
#include "bbs/records/user_record.h"
#include "bbs/state/door_state.h"
#include "core/file_layer.h"
#include "tests/support/lock_holder.h"
#include "tests/support/report_capture.h"
#include "tests/support/reset.h"
#include "tests/support/run_together.h"
#include "tests/support/temp_dir.h"
#include "tools/pcboard_fixture.h"

namespace {

// Record 11 spans bytes 4000..4399, across the 4096-byte page boundary, where
// a transfer that is not whole would show first.
constexpr std::uint16_t shared_record = 11;
constexpr off_t shared_offset = (shared_record - 1) * 400;
constexpr int record_count = 12;

std::vector<std::uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> record_of(const std::vector<std::uint8_t>& users, int n) {
    auto from = users.begin() + (n - 1) * 400;
    return {from, from + 400};
}

std::string users_path;

void start() {
    reset_all();
    std::string dir = temp_dir_fresh();
    capture_core_reports();
    g_file_layer.report_wait_ms = 5;   // the real clock: keep the pauses short
    g_file_layer.retry_count = 3;
    std::vector<users_fixture> users(record_count);
    for (int i = 0; i < record_count; ++i) users[static_cast<std::size_t>(i)].name = "CALLER " + std::to_string(i + 1);
    users_path = dir + "/USERS";
    write_users(users_path, users);
    g_pcbdat.users_path = users_path;
    set_pcbsys_int(pcbsys_field::user_number, shared_record);
}

std::vector<std::string> lock_reports() {
    std::vector<std::string> reports;
    for (const auto& line : captured_dos_errors())
        if (line.find("during [LOCK]") != std::string::npos) reports.push_back(line);
    return reports;
}

}   // namespace

// A lock that stays held past the retries is not a transfer in progress (a
// transfer holds it for one read or write): the door reports each refusal and
// then moves the whole record anyway, so the caller's call is booked.
TEST(bbs_user_lock, record_held_by_another_node_is_retried_then_transferred_whole) {
    start();
    auto before = file_bytes(users_path);
    lock_holder holder(users_path, shared_offset, 400);
    ASSERT_GT(holder.pid, 0);

    users_fixture changed;
    changed.name = "CALLER 11 AFTER THE CALL";
    changed.minutes_today = 42;
    auto image = user_bytes(changed);
    std::copy(image.begin(), image.end(), g_pcb.user_record.begin());
    save_user();
    auto reports = lock_reports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0], " DOS error [ACCESS DENIED] on file [" + users_path + "] during [LOCK]");
    auto after = file_bytes(users_path);
    ASSERT_EQ(after.size(), before.size());
    for (int n = 1; n <= record_count; ++n) {
        auto expected = n == shared_record ? image : record_of(before, n);
        EXPECT_EQ(record_of(after, n), expected) << "record " << n;
    }

    // Reading under the same held lock gives the record as it stands.
    capture_core_reports();
    g_pcb.user_record.fill(0);
    load_user();
    EXPECT_EQ(lock_reports().size(), 3u);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), g_pcb.user_record.begin()));

    // Once the other node lets go, nothing is reported.
    holder.release();
    capture_core_reports();
    save_user();
    load_user();
    EXPECT_TRUE(captured_dos_errors().empty());
}

// Several nodes write the same record at once while a reader keeps reading
// it: with the locks free every read is one whole record; with the record held
// by a stuck node all transfers go ahead unlocked, and the record still ends
// as one node's whole record, never a mix, and no other record is touched.
TEST(bbs_user_lock, nodes_writing_one_record_at_once_leave_one_whole_record) {
    for (bool held : {false, true}) {
        SCOPED_TRACE(held ? "held by a stuck node" : "locks free");
        start();
        // Free locks are only ever held for one transfer: enough retries
        // always get them, even on a loaded machine where the holder may be
        // off the processor for a while (a millisecond between tries gives
        // it up to ten seconds). Held ones are refused once, then passed.
        g_file_layer.retry_count = held ? 1 : 10000;
        g_file_layer.report_wait_ms = held ? 0 : 1;
        std::vector<std::uint8_t> uniform(400, 'A');
        {
            int fd = open(users_path.c_str(), O_WRONLY);
            ASSERT_EQ(pwrite(fd, uniform.data(), 400, shared_offset), 400);
            close(fd);
        }
        auto before = file_bytes(users_path);
        std::optional<lock_holder> holder;
        if (held) {
            holder.emplace(users_path, shared_offset, 400);
            ASSERT_GT(holder->pid, 0);
        }

        constexpr int writers = 8;
        constexpr int writes_each = 300;
        // Writers 0 to 7 fill the record with their own letter; the last
        // child reads it and counts the reads that were not one record.
        auto codes = run_together(writers + 1, [&](int w) {
            user_record_bytes buffer{};
            if (w == writers) {
                int torn = 0;
                for (int i = 0; i < writers * writes_each; ++i) {
                    read_user(buffer, shared_record);
                    if (std::any_of(buffer.begin(), buffer.end(), [&](std::uint8_t b) { return b != buffer[0]; }))
                        ++torn;
                }
                return std::min(torn, 250);
            }
            buffer.fill(static_cast<std::uint8_t>('B' + w));
            for (int i = 0; i < writes_each; ++i) write_user(buffer, shared_record);
            return 0;
        });
        int torn_reads = codes.back();
        codes.pop_back();
        EXPECT_EQ(codes, std::vector<int>(writers, 0));
        // Unlocked, a read can catch another node's write half done (the
        // kernel orders writes against writes, not reads against writes): the
        // locks are what keeps reads whole.
        if (!held) {
            EXPECT_EQ(torn_reads, 0);
        }

        auto after = file_bytes(users_path);
        ASSERT_EQ(after.size(), before.size());
        auto record = record_of(after, shared_record);
        EXPECT_GE(record[0], 'B');
        EXPECT_LT(record[0], 'B' + writers);
        EXPECT_TRUE(std::all_of(record.begin(), record.end(), [&](std::uint8_t b) { return b == record[0]; }));
        for (int n = 1; n <= record_count; ++n) {
            if (n == shared_record) continue;
            EXPECT_EQ(record_of(after, n), record_of(before, n)) << "record " << n;
        }
    }
}
