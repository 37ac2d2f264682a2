// SPDX-License-Identifier: MIT
// The file seam's Linux calls, shared by the real platform and the test fake.
#include "platform/linux/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/env.h"

namespace posix_files {

namespace {
int failed_errno = 0;   // the errno of the last failure, for the sysop's reports
}

int last_errno() { return failed_errno; }

std::string error_text(int e) {
    char buffer[256];
    // The GNU strerror_r: the text may be its own, not the buffer.
    return strerror_r(e, buffer, sizeof buffer);
}

int dos_error_for(int e) {
    failed_errno = e;
    switch (e) {
    case ENOENT: return dos_file_not_found;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return dos_path_not_found;
    case EMFILE:
    case ENFILE: return dos_too_many_files;
    case EACCES:
    case EPERM:
    case EAGAIN:
    case EROFS:
    case EBUSY:
    case EISDIR:
    case ETXTBSY:
    case EEXIST: return dos_access_denied;
    case EBADF: return dos_invalid_handle;
    case EXDEV: return 17;   // not the same device
    case EINVAL: return 1;   // invalid function
    case EIO: return 29;     // write fault
    default: return dos_general_failure;
    }
}

static bool is_directory(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

static bool entry_exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

static std::vector<std::string> split_components(std::string_view text) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == '/') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// Below a drive's root "." and ".." work as on DOS: ".." at the root stays at
// the root, so no DOS name reaches above the directory the drive stands for.
static std::string below_root(const std::string& root, std::string_view rest) {
    std::vector<std::string> kept;
    for (auto& part : split_components(rest)) {
        if (part == ".") continue;
        if (part == "..") {
            if (!kept.empty()) kept.pop_back();
            continue;
        }
        kept.push_back(part);
    }
    std::string path = root;
    for (auto& part : kept) {
        if (path.empty() || path.back() != '/') path += '/';
        path += part;
    }
    return path.empty() ? std::string("/") : path;
}

std::string current_dir() {
    std::vector<char> buffer(4096);
    if (getcwd(buffer.data(), buffer.size()) == nullptr) return ".";
    return buffer.data();
}

static std::optional<std::string> drive_root(char letter) {
    std::string variable = "DOSDRIVE_";
    variable += static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    auto root = env_get(variable);
    if (!root || root->empty()) return std::nullopt;
    while (root->size() > 1 && root->back() == '/') root->pop_back();
    return root;
}

// The current drive's root: the mapped drive whose directory holds the
// current directory (the deepest when several do), else the current directory.
static std::string current_drive_root() {
    std::string cwd = current_dir();
    std::string best;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        auto root = drive_root(letter);
        if (!root) continue;
        char resolved[PATH_MAX];
        if (realpath(root->c_str(), resolved) == nullptr) continue;
        std::string real = resolved;
        bool holds = cwd == real || real == "/" ||
                     (cwd.size() > real.size() && cwd.compare(0, real.size(), real) == 0 && cwd[real.size()] == '/');
        if (holds && real.size() > best.size()) best = real;
    }
    return best.empty() ? cwd : best;
}

// The Linux spelling of a name, before the case-insensitive lookup.
static files_path translate(std::string_view name) {
    std::string text(name);
    bool dos_rooted = !text.empty() && text[0] == '\\';
    std::replace(text.begin(), text.end(), '\\', '/');
    if (text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':') {
        auto root = drive_root(text[0]);
        if (!root) return {"", dos_path_not_found};
        return {below_root(*root, std::string_view(text).substr(2)), 0};
    }
    if (dos_rooted) return {below_root(current_drive_root(), text), 0};
    return {text, 0};
}

// The entry of `directory` that matches `component` without regard to case;
// the first in byte order when several do.
static std::optional<std::string> find_entry(const std::string& directory, const std::string& component) {
    DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr) return std::nullopt;
    std::optional<std::string> best;
    while (dirent* entry = readdir(dir)) {
        std::string entry_name = entry->d_name;
        if (entry_name == "." || entry_name == "..") continue;
        if (strcasecmp(entry_name.c_str(), component.c_str()) != 0) continue;
        if (!best || entry_name < *best) best = entry_name;
    }
    closedir(dir);
    return best;
}

files_path resolve(std::string_view name) {
    files_path translated = translate(name);
    if (translated.error != 0 || translated.path.empty() || entry_exists(translated.path)) {
        return translated;
    }
    const std::string& path = translated.path;
    bool absolute = path[0] == '/';
    auto parts = split_components(path);
    std::string built = absolute ? "/" : "";
    bool lost = false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::string candidate = built + part;
        if (!lost && part != "." && part != ".." && !entry_exists(candidate)) {
            auto found = find_entry(built, part);
            if (found) {
                candidate = built + *found;
            } else {
                lost = true;   // the rest does not exist: keep its spelling
            }
        }
        built = candidate;
        if (i + 1 < parts.size()) built += '/';
    }
    if (!path.empty() && path.back() == '/' && built.back() != '/') built += '/';
    return {built, 0};
}

// The directory a path names its file in: "." for a bare name, "/" at the top.
// Each answer is built in one step; assigning "/" afterwards sets off a false
// -Wrestrict in GCC 12's optimised builds.
static std::string directory_of(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// ENOENT means a missing file when the directory is there, else a missing path.
static int open_error(const std::string& path, int e) {
    failed_errno = e;
    if (e != ENOENT) return dos_error_for(e);
    std::string directory = directory_of(path);
    return is_directory(directory) ? dos_file_not_found : dos_path_not_found;
}

// Every open is made with O_NONBLOCK, so a FIFO with nobody at its other
// end cannot hold the door in open(); what it opened is then looked at.
// A file or a device goes on blocking as usual.
static int settle_opened(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        failed_errno = errno;
        int error = dos_error_for(errno);
        close(fd);
        return -error;
    }
    if (S_ISDIR(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
        close(fd);
        // A directory has the system's own words; a FIFO or a socket is the
        // door's refusal, with no system error behind it.
        failed_errno = S_ISDIR(info.st_mode) ? EISDIR : 0;
        // DOS will not open a directory as a file.
        return S_ISDIR(info.st_mode) ? -dos_access_denied : -dos_not_a_file;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

int open_file(std::string_view name, int mode) {
    files_path where = resolve(name);
    if (where.error != 0 || where.path.empty()) failed_errno = ENOENT;   // an unmapped drive, an empty name
    if (where.error != 0) return -where.error;
    if (where.path.empty()) return -dos_file_not_found;
    int flags = mode == 0 ? O_RDONLY : mode == 1 ? O_WRONLY : O_RDWR;
    if (mode < 0 || mode > 2) return -1;
    int fd;
    do fd = open(where.path.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return -open_error(where.path, errno);
    return settle_opened(fd);
}

int open_append(std::string_view name, bool create) {
    files_path where = resolve(name);
    if (where.error != 0 || where.path.empty()) failed_errno = ENOENT;
    if (where.error != 0) return -where.error;
    if (where.path.empty()) return create ? -dos_path_not_found : -dos_file_not_found;
    // Read access too, where the file allows it: appending over an end mark
    // looks at the last byte first.
    int flags = O_APPEND | O_CLOEXEC | (create ? O_CREAT : 0);
    flags |= O_NONBLOCK;
    int fd;
    do fd = open(where.path.c_str(), flags | O_RDWR, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno != ENOENT && errno != ENOTDIR) {   // write-only: no end-mark cut
        do fd = open(where.path.c_str(), flags | O_WRONLY, 0666);
        while (fd < 0 && errno == EINTR);
    }
    if (fd < 0) return -open_error(where.path, errno);
    return settle_opened(fd);
}

int change_dir(std::string_view name) {
    files_path where = resolve(name);
    if (where.error != 0) return -where.error;
    if (where.path.empty() || chdir(where.path.c_str()) != 0) return -dos_path_not_found;
    return 0;
}

int create_file(std::string_view name) {
    files_path where = resolve(name);
    if (where.error != 0 || where.path.empty()) failed_errno = ENOENT;
    if (where.error != 0) return -where.error;
    if (where.path.empty()) return -dos_path_not_found;
    int fd;
    do fd = open(where.path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return -open_error(where.path, errno);
    return fd;
}

int create_beside(std::string_view name, std::string& temp_name) {
    files_path where = resolve(name);
    if (where.error != 0) return -where.error;
    auto slash = where.path.rfind('/');
    std::string directory = slash == std::string::npos ? "" : where.path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? where.path : where.path.substr(slash + 1);
    std::string pattern = directory + "." + base + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkostemp opens with O_CREAT | O_EXCL: a name that exists, a symlink
    // included, is never opened, so nothing planted here is written through.
    int fd = mkostemp(buffer.data(), O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return -open_error(pattern, errno);
    // mkostemp makes the file private; the replacement keeps the permissions
    // of the file it replaces, or gets those of a newly created file.
    struct stat existing {};
    if (stat(where.path.c_str(), &existing) == 0) {
        fchmod(fd, existing.st_mode & 07777);
    } else {
        mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    temp_name = buffer.data();
    return fd;
}

std::string replace_target(std::string_view name) {
    files_path where = resolve(name);
    if (where.error != 0 || where.path.empty()) return std::string(name);
    std::string path = where.path;
    for (int hops = 0; hops < 40; ++hops) {   // as many as the kernel follows
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::vector<char> buffer(PATH_MAX);
        ssize_t size = readlink(path.c_str(), buffer.data(), buffer.size());
        if (size <= 0 || static_cast<std::size_t>(size) >= buffer.size()) return path;
        std::string link(buffer.data(), static_cast<std::size_t>(size));
        // NOLINTNEXTLINE(performance-inefficient-string-concatenation): at most 40 links, once a call
        path = link.front() == '/' ? link : directory_of(path) + "/" + link;
    }
    return path;
}

int close_file(int fd) { return close(fd) == 0 ? 0 : -dos_error_for(errno); }

std::int32_t read_file(int fd, void* buffer, std::uint32_t count) {
    std::uint32_t done = 0;
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    while (done < count) {
        ssize_t got = read(fd, bytes + done, count - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            if (done > 0) break;
            return -dos_error_for(errno);
        }
        if (got == 0) break;
        done += static_cast<std::uint32_t>(got);
    }
    return static_cast<std::int32_t>(done);
}

// A full disk is a short count, as DOS gives it, not an error.
std::int32_t write_result(std::uint32_t written, int e) {
    if (e == ENOSPC || e == EDQUOT || written > 0) return static_cast<std::int32_t>(written);
    return -dos_error_for(e);
}

std::int32_t write_file(int fd, const void* buffer, std::uint32_t count) {
    std::uint32_t done = 0;
    auto* bytes = static_cast<const std::uint8_t*>(buffer);
    while (done < count) {
        ssize_t put = write(fd, bytes + done, count - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return write_result(done, errno);
        }
        done += static_cast<std::uint32_t>(put);
    }
    return static_cast<std::int32_t>(done);
}

// The lock of an append: held for microseconds by any other node, so a
// short run of tries; a lock that cannot be had (a node stopped while it
// held it) lets the line go out without the end-mark cut, as one write.
static bool lock_for_append(int fd) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    for (int attempt = 0; attempt < 2000; ++attempt) {
        whole.l_pid = 0;
        if (fcntl(fd, F_OFD_SETLK, &whole) == 0) return true;
        if (errno != EAGAIN && errno != EACCES && errno != EINTR) return false;
        timespec pause{0, 100000};   // 0.1 ms
        nanosleep(&pause, nullptr);
    }
    return false;
}

static void unlock_after_append(int fd) {
    struct flock whole {};
    whole.l_type = F_UNLCK;
    whole.l_whence = SEEK_SET;
    fcntl(fd, F_OFD_SETLK, &whole);
}

// Ctrl-Z bytes at the very end of the file go: the new text takes their place.
static void cut_end_mark(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return;
    off_t size = info.st_size;
    while (size > 0) {
        unsigned char last = 0;
        if (pread(fd, &last, 1, size - 1) != 1 || last != 0x1A) break;
        --size;
    }
    if (size != info.st_size && ftruncate(fd, size) != 0) return;
}

std::int32_t append_write(int fd, const void* buffer, std::uint32_t count) {
    bool locked = lock_for_append(fd);
    if (locked) cut_end_mark(fd);
    std::int32_t written = write_file(fd, buffer, count);
    if (locked) unlock_after_append(fd);
    return written;
}

std::int64_t seek_file(int fd, std::int64_t offset, int method) {
    int whence = method == 0 ? SEEK_SET : method == 1 ? SEEK_CUR : SEEK_END;
    if (method < 0 || method > 2) return -1;
    off_t position = lseek(fd, static_cast<off_t>(offset), whence);
    if (position < 0) return -dos_error_for(errno);
    return position;
}

// The data and what it takes to read it back (the size); not the times,
// whose journal commit would make every USERS write-back cost milliseconds.
int fsync_file(int fd) { return fdatasync(fd) == 0 ? 0 : -dos_error_for(errno); }

int delete_file(std::string_view name) {
    files_path where = resolve(name);
    if (where.error != 0) return -where.error;
    if (is_directory(where.path)) return -dos_access_denied;
    return unlink(where.path.c_str()) == 0 ? 0 : -open_error(where.path, errno);
}

static void sync_directory_of(const std::string& path) {
    std::string directory = directory_of(path);
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

int rename_file(std::string_view from, std::string_view to, bool replace) {
    files_path source = resolve(from);
    if (source.error != 0) return -source.error;
    files_path target = resolve(to);
    if (target.error != 0) return -target.error;
    int result;
    if (replace) {
        result = rename(source.path.c_str(), target.path.c_str());
    } else {
        result = renameat2(AT_FDCWD, source.path.c_str(), AT_FDCWD, target.path.c_str(), RENAME_NOREPLACE);
        if (result != 0 && errno == EINVAL) {
            // A file system without the flag: the check and the rename are two steps.
            if (entry_exists(target.path)) return -dos_access_denied;
            result = rename(source.path.c_str(), target.path.c_str());
        }
    }
    if (result != 0) {
        int e = errno;
        if (e == ENOENT && !entry_exists(source.path)) return -open_error(source.path, e);
        return -open_error(target.path, e);
    }
    sync_directory_of(target.path);
    return 0;
}

file_info stat_file(std::string_view name) {
    file_info result;
    files_path where = resolve(name);
    if (where.error != 0 || where.path.empty()) return result;
    struct stat info {};
    if (stat(where.path.c_str(), &info) != 0) return result;
    result.exists = true;
    result.is_directory = S_ISDIR(info.st_mode);
    result.is_regular = S_ISREG(info.st_mode);
    result.size = static_cast<std::uint64_t>(info.st_size);
    return result;
}

std::optional<std::vector<std::string>> list_directory(std::string_view name) {
    files_path where = resolve(name);
    if (where.error != 0) return std::nullopt;
    DIR* dir = opendir(where.path.empty() ? "." : where.path.c_str());
    if (dir == nullptr) return std::nullopt;
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) {
        std::string entry_name = entry->d_name;
        if (entry_name != "." && entry_name != "..") names.push_back(entry_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

static int lock_range(int fd, std::uint32_t offset, std::uint32_t length, short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(offset);
    range.l_len = static_cast<off_t>(length);
    // Open-file-description locks belong to this descriptor, not to the
    // process: closing another descriptor of the same file keeps them.
    if (fcntl(fd, F_OFD_SETLK, &range) == 0) return 0;
    if (errno == EINVAL) {
        range.l_pid = 0;
        if (fcntl(fd, F_SETLK, &range) == 0) return 0;
    }
    return -dos_error_for(errno);
}

int lock_file(int fd, std::uint32_t offset, std::uint32_t length, bool exclusive) {
    int access = fcntl(fd, F_GETFL);
    if (access < 0) return -dos_error_for(errno);
    // A file open only for reading can hold only a shared lock.
    bool writable = (access & O_ACCMODE) != O_RDONLY;
    short type = exclusive && writable ? F_WRLCK : F_RDLCK;
    if ((access & O_ACCMODE) == O_WRONLY) type = F_WRLCK;
    return lock_range(fd, offset, length, type);
}

int unlock_file(int fd, std::uint32_t offset, std::uint32_t length) { return lock_range(fd, offset, length, F_UNLCK); }

}   // namespace posix_files
