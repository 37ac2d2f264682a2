// SPDX-License-Identifier: MIT
#include "fuzz/fuzz_support.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "bbs/records/pcboard_records.h"
#include "bbs/state/door_state.h"
#include "comm/serial_port.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_files.h"
#include "tests/fakes/fake_process.h"
#include "tests/fakes/fake_serial.h"
#include "tests/fakes/fake_terminal.h"
#include "tests/support/remote_caller.h"
#include "tests/support/reset.h"
#include "tools/pcboard_fixture.h"

void fake_env_reset();

namespace {

bool dir_made = false;
std::filesystem::path dir;
int first_own_fd = 0;   // descriptors from here on were opened by an input

// The descriptors open now, without the one that lists them.
std::vector<int> open_fds() {
    std::vector<int> fds;
    DIR* listing = opendir("/proc/self/fd");
    if (listing == nullptr) return fds;
    while (dirent* entry = readdir(listing)) {
        if (entry->d_name[0] == '.') continue;
        int fd = std::atoi(entry->d_name);
        if (fd != dirfd(listing)) fds.push_back(fd);
    }
    closedir(listing);
    return fds;
}

std::vector<int> own_open_fds() {
    std::vector<int> own;
    for (int fd : open_fds())
        if (fd >= first_own_fd) own.push_back(fd);
    return own;
}

// A fatal exit (the fake process_exit throws) leaves the files the door had
// open, as a real exit would close them: closed here, or the run would end
// in "too many open files".
void close_leftover_files() {
    for (int fd : own_open_fds()) close(fd);
}

void empty_dir() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    std::filesystem::current_path(dir, ignored);
}

}   // namespace

void fuzz_reset() {
    if (!dir_made) {
        std::vector<int> before = open_fds();
        first_own_fd = before.empty() ? 3 : *std::max_element(before.begin(), before.end()) + 1;
        reset_all();   // makes the temporary directory
        dir = fake_files_dir();
        dir_made = true;
    } else {
        close_leftover_files();
        // reset_all without the file fake's reset: a new directory per input
        // would cost more than most inputs.
        fake_clock_reset();
        fake_process_reset();
        fake_env_reset();
        fake_files_fail_next(fake_file_op::open, 0, 0);
        reset_modules();
        empty_dir();
    }
    fake_serial_reset();
    fake_terminal_reset();
}

const std::filesystem::path& fuzz_dir() { return dir; }

void fuzz_write_file(std::string_view name, std::span<const std::uint8_t> bytes) {
    std::ofstream out(dir / std::string(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> fuzz_read_file(std::string_view name) {
    std::ifstream in(dir / std::string(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void fuzz_remote_caller() { open_remote_caller(); }

namespace {

bool hang_up_when_drained() {
    if (fake_serial_unread() == 0) fake_serial_hang_up();
    return false;
}

}   // namespace

void fuzz_caller_types(std::string_view keys) {
    fake_serial_feed(keys);
    fake_wait_watch(hang_up_when_drained);
}

std::pair<std::string_view, std::string_view> fuzz_split(std::span<const std::uint8_t> input, std::string_view mark) {
    std::string_view all(reinterpret_cast<const char*>(input.data()), input.size());
    std::size_t at = all.find(mark);
    if (at == std::string_view::npos) return {all, {}};
    return {all.substr(0, at), all.substr(at + mark.size())};
}

int fuzz_run(void (*body)()) {
    try {
        body();
    } catch (const fake_exit& exit) {
        return exit.code;
    }
    // Files are opened for each use and closed at once: a run that carried
    // on holds none.
    if (dir_made && !own_open_fds().empty()) fuzz_fail("a file left open");
    return -1;
}

void fuzz_fail(std::string_view what) {
    std::fprintf(stderr, "property broken: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}
