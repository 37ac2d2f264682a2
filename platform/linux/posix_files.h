// SPDX-License-Identifier: MIT
// The file seam's Linux implementation, shared by the real platform
// (files.cpp) and the test fake (which runs the same calls in a temporary
// directory and can make any of them fail). Not for use above the seam.
// Errors come back as negative DOS codes, as the seam gives them.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace posix_files {

// Also keeps e as the last failure's errno.
int dos_error_for(int e);
int last_errno();
std::string error_text(int e);
// A DOS or Linux name to the Linux path of the file, looked up without regard to case.
files_path resolve(std::string_view name);
std::string current_dir();

int open_file(std::string_view name, int mode);
int open_append(std::string_view name, bool create);
int change_dir(std::string_view name);
int create_file(std::string_view name);
// A new file with a unique name beside the one `name` resolves to; its path in temp_name.
int create_beside(std::string_view name, std::string& temp_name);
// The file a replace of `name` writes: the end of its chain of symlinks.
std::string replace_target(std::string_view name);
int close_file(int fd);

std::int32_t read_file(int fd, void* buffer, std::uint32_t count);
// What a write that stopped after `written` bytes on errno `e` returns.
std::int32_t write_result(std::uint32_t written, int e);
std::int32_t write_file(int fd, const void* buffer, std::uint32_t count);
// One write at the end; under a lock on the whole file, over a trailing Ctrl-Z.
std::int32_t append_write(int fd, const void* buffer, std::uint32_t count);
std::int64_t seek_file(int fd, std::int64_t offset, int method);
int fsync_file(int fd);

int delete_file(std::string_view name);
int rename_file(std::string_view from, std::string_view to, bool replace);
file_info stat_file(std::string_view name);
std::optional<std::vector<std::string>> list_directory(std::string_view name);

int lock_file(int fd, std::uint32_t offset, std::uint32_t length, bool exclusive);
int unlock_file(int fd, std::uint32_t offset, std::uint32_t length);

}   // namespace posix_files
