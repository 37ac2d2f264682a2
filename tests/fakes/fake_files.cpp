// SPDX-License-Identifier: MIT
#include "tests/fakes/fake_files.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/files.h"
#include "platform/linux/posix_files.h"

namespace {

// Runs the program's file calls on the real posix_files functions inside a temporary directory,
// with failures a test can plan for each kind of call. The plans sit in one table; a call that can
// fail asks injected first, which uses up one planned failure, and then returns the error without
// doing the real work. fake_files_reset has to run before a relative name is used, because it
// makes the directory and changes into it. The next reset, or the end of the process, removes that
// directory.
struct injected_failure {
    int errno_value = 0;
    int times = 0;
};

struct fake_files_state {
    std::string dir;
    // One slot for each of the twelve fake_file_op values, whose number is the index; nothing
    // checks the bounds, so the size has to follow the enum.
    std::array<injected_failure, 12> failures{};
    bool cleanup_registered = false;
};
fake_files_state fake_files;

void remove_dir() {
    // Empty before the first reset and after a removal, so a repeated call does nothing.
    if (fake_files.dir.empty()) return;
    std::error_code ignored;
    // Steps out first, so that the process is not left standing in a directory that is gone.
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
    std::filesystem::remove_all(fake_files.dir, ignored);
    fake_files.dir.clear();
}

// errno of an injected failure of op, or 0 to run the real call.
int injected(fake_file_op op) {
    auto& failure = fake_files.failures[static_cast<std::size_t>(op)];
    if (failure.times <= 0) return 0;
    // Planned with times 2, the first two calls fail and the third finds 0 and runs for real.
    --failure.times;
    return failure.errno_value;
}

}   // namespace

void fake_files_reset() {
    remove_dir();
    fake_files.failures = {};
    std::string pattern = (std::filesystem::temp_directory_path() / "door_test_XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer that
    // ends in a null.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) std::abort();
    fake_files.dir = buffer.data();
    // Going on would let the tests write into whatever directory the process was started from.
    if (chdir(fake_files.dir.c_str()) != 0) std::abort();
    if (!fake_files.cleanup_registered) {
        // Registered once, as the flag outlives a reset. At exit the handler runs before
        // fake_files is destroyed, because it was registered after that object was constructed.
        std::atexit(remove_dir);
        fake_files.cleanup_registered = true;
    }
}

const std::string& fake_files_dir() { return fake_files.dir; }

void fake_files_fail_next(fake_file_op op, int errno_value, int times) {
    // Replaces what was planned for op and does not add to it; times 0 cancels the plan.
    fake_files.failures[static_cast<std::size_t>(op)] = {errno_value, times};
}

files_path files_resolve(std::string_view name) { return posix_files::resolve(name); }
int files_dos_error(int errno_value) { return posix_files::dos_error_for(errno_value); }
int files_last_errno() { return posix_files::last_errno(); }
std::string files_error_text(int errno_value) { return posix_files::error_text(errno_value); }

int files_open(std::string_view name, int mode) {
    if (int e = injected(fake_file_op::open)) return -posix_files::dos_error_for(e);
    return posix_files::open_file(name, mode);
}
int files_open_append(std::string_view name, bool create) {
    if (int e = injected(fake_file_op::open)) return -posix_files::dos_error_for(e);
    return posix_files::open_append(name, create);
}
std::int32_t files_append_write(int fd, const void* buffer, std::uint32_t count) {
    // With no bytes written, write_result makes the answer from the errno: a full disk has to come
    // back as a short count, not as a negative error.
    if (int e = injected(fake_file_op::write)) return posix_files::write_result(0, e);
    return posix_files::append_write(fd, buffer, count);
}
std::int32_t files_append(std::string_view name, const void* buffer, std::uint32_t count) {
    // Built from the two calls above, so a failure planned for open or write strikes here as well.
    int fd = files_open_append(name, true);
    if (fd < 0) return fd;
    std::int32_t written = files_append_write(fd, buffer, count);
    // Goes past files_close, so a failure planned for close is not used up here and the result of
    // the write is what the caller gets.
    posix_files::close_file(fd);
    return written;
}
int files_change_dir(std::string_view name) { return posix_files::change_dir(name); }
int files_create(std::string_view name) {
    if (int e = injected(fake_file_op::create)) return -posix_files::dos_error_for(e);
    return posix_files::create_file(name);
}
int files_create_beside(std::string_view name, std::string& temp_name) {
    // Shares the create slot with files_create: one planned failure hits whichever of the two is
    // called first.
    if (int e = injected(fake_file_op::create)) return -posix_files::dos_error_for(e);
    return posix_files::create_beside(name, temp_name);
}
std::string files_replace_target(std::string_view name) { return posix_files::replace_target(name); }
int files_close(int fd) {
    if (int e = injected(fake_file_op::close)) {
        // The descriptor is really closed even when the call reports a failure; otherwise each
        // planned failure would leak one.
        posix_files::close_file(fd);
        return -posix_files::dos_error_for(e);
    }
    return posix_files::close_file(fd);
}
std::int32_t files_read(int fd, void* buffer, std::uint32_t count) {
    if (int e = injected(fake_file_op::read)) return -posix_files::dos_error_for(e);
    return posix_files::read_file(fd, buffer, count);
}
std::int32_t files_write(int fd, const void* buffer, std::uint32_t count) {
    if (int e = injected(fake_file_op::write)) return posix_files::write_result(0, e);
    return posix_files::write_file(fd, buffer, count);
}
std::int64_t files_seek(int fd, std::int64_t offset, int method) {
    if (int e = injected(fake_file_op::seek)) return -posix_files::dos_error_for(e);
    return posix_files::seek_file(fd, offset, method);
}
int files_fsync(int fd) {
    if (int e = injected(fake_file_op::fsync)) return -posix_files::dos_error_for(e);
    return posix_files::fsync_file(fd);
}
int files_delete(std::string_view name) {
    if (int e = injected(fake_file_op::remove)) return -posix_files::dos_error_for(e);
    return posix_files::delete_file(name);
}
int files_rename(std::string_view from, std::string_view to, bool replace) {
    if (int e = injected(fake_file_op::rename)) return -posix_files::dos_error_for(e);
    return posix_files::rename_file(from, to, replace);
}
file_info files_stat(std::string_view name) {
    // The errno only triggers the failure here; the caller sees a default file_info.
    if (injected(fake_file_op::stat)) return {};
    return posix_files::stat_file(name);
}
std::optional<std::vector<std::string>> files_list(std::string_view directory) {
    // No list at all, which a caller can tell from the empty list of an empty directory.
    if (injected(fake_file_op::list)) return std::nullopt;
    return posix_files::list_directory(directory);
}
std::string files_current_dir() { return posix_files::current_dir(); }
int files_lock(int fd, std::uint32_t offset, std::uint32_t length, bool exclusive) {
    if (int e = injected(fake_file_op::lock)) return -posix_files::dos_error_for(e);
    return posix_files::lock_file(fd, offset, length, exclusive);
}
int files_unlock(int fd, std::uint32_t offset, std::uint32_t length) {
    return posix_files::unlock_file(fd, offset, length);
}
