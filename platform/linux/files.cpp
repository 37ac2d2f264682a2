// SPDX-License-Identifier: MIT
// The file seam on Linux: the calls themselves are in posix_files.h.
#include "platform/files.h"

#include "platform/linux/posix_files.h"

// Hands the seam's calls to posix_files, where names are resolved, system calls made and failures
// turned into negated DOS codes. Calls given a name look it up afresh, while those given a
// descriptor go straight to the system. The errno of the last failure is shared state behind them,
// so a report must read it before another call fails.
files_path files_resolve(std::string_view name) { return posix_files::resolve(name); }
// Also records the value as the last errno, so it is more than a lookup.
int files_dos_error(int errno_value) { return posix_files::dos_error_for(errno_value); }
int files_last_errno() { return posix_files::last_errno(); }
std::string files_error_text(int errno_value) { return posix_files::error_text(errno_value); }
int files_open(std::string_view name, int mode) { return posix_files::open_file(name, mode); }
int files_open_append(std::string_view name, bool create) { return posix_files::open_append(name, create); }
std::int32_t files_append_write(int fd, const void* buffer, std::uint32_t count) {
    return posix_files::append_write(fd, buffer, count);
}
std::int32_t files_append(std::string_view name, const void* buffer, std::uint32_t count) {
    int fd = posix_files::open_append(name, true);
    // Already a negated DOS code, so it passes through unchanged.
    if (fd < 0) return fd;
    std::int32_t written = posix_files::append_write(fd, buffer, count);
    posix_files::close_file(fd);
    // The count or error of the write; the close result does not affect it.
    return written;
}
int files_change_dir(std::string_view name) { return posix_files::change_dir(name); }
int files_create(std::string_view name) { return posix_files::create_file(name); }
int files_create_beside(std::string_view name, std::string& temp_name) {
    return posix_files::create_beside(name, temp_name);
}
// Needed before a replacing rename, which would otherwise replace a symlink itself and leave its
// target untouched.
std::string files_replace_target(std::string_view name) { return posix_files::replace_target(name); }
int files_close(int fd) { return posix_files::close_file(fd); }
std::int32_t files_read(int fd, void* buffer, std::uint32_t count) { return posix_files::read_file(fd, buffer, count); }
std::int32_t files_write(int fd, const void* buffer, std::uint32_t count) {
    return posix_files::write_file(fd, buffer, count);
}
std::int64_t files_seek(int fd, std::int64_t offset, int method) { return posix_files::seek_file(fd, offset, method); }
int files_fsync(int fd) { return posix_files::fsync_file(fd); }
int files_delete(std::string_view name) { return posix_files::delete_file(name); }
int files_rename(std::string_view from, std::string_view to, bool replace) {
    return posix_files::rename_file(from, to, replace);
}
// A failed lookup looks the same as a missing file: exists stays false.
file_info files_stat(std::string_view name) { return posix_files::stat_file(name); }
std::optional<std::vector<std::string>> files_list(std::string_view directory) {
    return posix_files::list_directory(directory);
}
std::string files_current_dir() { return posix_files::current_dir(); }
// A length of 0 reaches from offset to the end of the file, however far it grows.
int files_lock(int fd, std::uint32_t offset, std::uint32_t length, bool exclusive) {
    return posix_files::lock_file(fd, offset, length, exclusive);
}
int files_unlock(int fd, std::uint32_t offset, std::uint32_t length) {
    return posix_files::unlock_file(fd, offset, length);
}
