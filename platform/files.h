// SPDX-License-Identifier: MIT
// The file seam: DOS names on Linux, DOS error codes, record locks.
//
// Every name may be a DOS path ("C:\PCB\MAIN\USERS": drive X: is the
// directory in DOSDRIVE_X, a drive without one does not exist; "\GEN\HELP"
// is on the current drive) or a Linux path ("/srv/bbs/users",
// "display/help"). Names are found whatever the case of their components on
// disk (the exact name first; among several case-insensitive matches the
// first in byte order). New files get the name as it is spelled.
//
// Results: a value >= 0 is success; a negative value is minus the DOS error
// code (2 file not found, 3 path not found, 4 too many open files, 5 access
// denied, others as files_dos_error gives them).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int dos_file_not_found = 2;
inline constexpr int dos_path_not_found = 3;
inline constexpr int dos_too_many_files = 4;
inline constexpr int dos_access_denied = 5;
inline constexpr int dos_invalid_handle = 6;
inline constexpr int dos_general_failure = 31;
// A FIFO or a socket where a file was named: never opened for reading or
// writing, since a FIFO with nobody at its other end would hold the door in
// open() or read() for good.
inline constexpr int dos_not_a_file = 26;   // DOS's "unknown media type"

// The Linux path a name stands for, found without regard to case; for a name
// that does not exist, its existing directories found that way and the rest
// as spelled. A negative value: minus the DOS error (3 for an unmapped drive).
struct files_path {
    std::string path;
    int error = 0;
};
files_path files_resolve(std::string_view name);

// The DOS error code for an errno value.
int files_dos_error(int errno_value);
// The system's own error of the last call that failed (an errno value; 0
// before any failure): what a report for the sysop gives as the reason,
// where the DOS code says less ("ACCESS DENIED" for a directory).
int files_last_errno();
// The system's text for an errno value ("No such file or directory").
std::string files_error_text(int errno_value);

// mode 0 read, 1 write, 2 read and write; deny-none (other nodes may open
// the same file at the same time). Returns the descriptor.
int files_open(std::string_view name, int mode);
// Opens an existing file for writing with every write landing at its end
// (O_APPEND), so that lines from several nodes never interleave or tear.
// With create, a missing file is made (and never truncated: another node
// may have made it a moment before).
int files_open_append(std::string_view name, bool create = false);
// One write at the end of a file opened by files_open_append, over a Ctrl-Z
// end mark that a DOS editor left at its end. The look at the last byte, the
// cut and the write are done under a lock on the whole file, so a node
// appending at the same moment never has its line cut. Bytes written (a full
// disk gives a short count), or minus the DOS error.
std::int32_t files_append_write(int fd, const void* buffer, std::uint32_t count);
// Opens (creating when missing), appends as above and closes.
std::int32_t files_append(std::string_view name, const void* buffer, std::uint32_t count);
// Creates the file or truncates an existing one; opened read and write.
int files_create(std::string_view name);
// Creates a new file with a unique name in the directory of `name`, for a
// replacement that will be renamed over it; temp_name receives its name.
// Made with O_EXCL and never through a symlink (a link planted under that
// name makes it fail), with the permissions of the file it will replace.
int files_create_beside(std::string_view name, std::string& temp_name);
// The file a replacement of `name` is renamed over: the name itself, or
// where a symlink by that name leads (a bulletin linked into the BBS's
// bulletin directory stays a link, and the file it points at is replaced).
std::string files_replace_target(std::string_view name);
int files_close(int fd);
// Bytes read (0 at the end of the file).
std::int32_t files_read(int fd, void* buffer, std::uint32_t count);
// Bytes written; a full disk gives a short count, not an error.
std::int32_t files_write(int fd, const void* buffer, std::uint32_t count);
// method 0 from the start, 1 from the current position, 2 from the end.
// Returns the new position.
std::int64_t files_seek(int fd, std::int64_t offset, int method);
int files_fsync(int fd);
int files_delete(std::string_view name);
// Renames; the destination's directory is synced so the rename survives a
// crash. Fails (access denied) when the destination exists, as on DOS,
// unless replace is set.
int files_rename(std::string_view from, std::string_view to, bool replace);

struct file_info {
    bool exists = false;
    bool is_directory = false;
    bool is_regular = false;   // a plain file: not a directory, FIFO, socket or device
    std::uint64_t size = 0;
};
file_info files_stat(std::string_view name);
// The names in a directory (no "." or ".."), in byte order; nullopt when it
// cannot be read.
std::optional<std::vector<std::string>> files_list(std::string_view directory);
// The current directory as a Linux path.
std::string files_current_dir();
// Makes the named directory (a DOS or Linux name) current.
int files_change_dir(std::string_view name);

// Byte-range record locks between processes (fcntl, per open file, so that
// closing another descriptor of the same file does not drop them). Never
// blocks: a range held by another process is access denied (5).
int files_lock(int fd, std::uint32_t offset, std::uint32_t length, bool exclusive);
int files_unlock(int fd, std::uint32_t offset, std::uint32_t length);
