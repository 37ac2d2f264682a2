// SPDX-License-Identifier: MIT
#include "platform/serial_line.h"
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>
#include "platform/clock.h"
#include "platform/linux/telnet_line.h"

namespace {

struct saved_tty {
    bool saved = false;
    termios settings{};
};

struct serial_line_state {
    serial_line_kind kind = serial_line_kind::none;
    int read_fd = -1;
    int write_fd = -1;
    bool owns_fd = false;   // opened from a path: closed at the end
    bool read_is_socket = false;
    bool write_is_socket = false;
    saved_tty read_tty;
    saved_tty write_tty;
    int read_flags = -1;   // fcntl flags as found, put back at close
    int write_flags = -1;
    std::vector<std::uint8_t> pending;   // taken but not yet written (telnet)
    std::size_t pending_start = 0;
    std::string error;
    std::int64_t carrier_seen_us = -1;   // when the line last showed its caller there
};
serial_line_state g_line;

// The coarse clock (the kernel's tick, a few ms) is enough for the recheck
// below, and cheaper to read at every line.
std::int64_t monotonic_us() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return std::int64_t{now.tv_sec} * 1000000 + now.tv_nsec / 1000;
}

// A line seen connected is looked at again only after this long (on the
// coarse clock, within a tick of it): a hang-up is still noticed within a few
// milliseconds, and a display file sent line by
// line does not pay a system call for every line.
constexpr std::int64_t carrier_recheck_us = 1000;

// Telnet answers each option request the client sends; a client that keeps
// asking and never reads would make the answers pile up here without end.
// Past this much unsent, nothing more is read from the client until it
// takes some: its own requests then wait in the kernel, not in our memory.
constexpr std::size_t pending_limit = 64 * 1024;

bool is_socket(int fd) {
    struct stat info {};
    return fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode);
}

bool has_modem_lines(int fd) {
    int status = 0;
    return ioctl(fd, TIOCMGET, &status) == 0;
}

serial_line_kind kind_of(int fd) {
    if (is_socket(fd)) return serial_line_kind::socket;
    if (isatty(fd)) return has_modem_lines(fd) ? serial_line_kind::serial_port : serial_line_kind::pty;
    return serial_line_kind::pipe;
}

// Raw for the run: no echo, no line editing, 8 bits, no flow control by the
// kernel. The speed stays as the BBS left it.
bool make_raw(int fd, saved_tty& saved) {
    if (!isatty(fd)) return true;
    if (tcgetattr(fd, &saved.settings) != 0) return false;
    saved.saved = true;
    termios raw = saved.settings;
    cfmakeraw(&raw);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXOFF | IXANY);
    raw.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    raw.c_cflag |= CREAD;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return tcsetattr(fd, TCSANOW, &raw) == 0;
}

void restore_tty(int fd, saved_tty& saved) {
    if (saved.saved) tcsetattr(fd, TCSANOW, &saved.settings);
    saved = {};
}

void set_no_delay(int fd) {
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);   // fails harmlessly on a socketpair
}

// A descriptor handed over by the host stays ours alone: a program the
// sysop starts from the door must not inherit the caller's line and keep
// it open after the door ends. The flag is per descriptor, so the host's
// own copy is untouched.
void close_on_exec(int fd) {
    int flags = fcntl(fd, F_GETFD);
    if (flags >= 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
}

// What an inherited descriptor is when it cannot be the caller's g_line;
// empty when it can: a connected stream socket or a terminal, and on stdio
// a pipe too. Anything else (a file, a directory, a listening socket) would
// look like a caller who hung up at once, or take the door's bytes.
std::string unfit_line(int fd, bool pipe_allowed) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return {};   // not open: the adoption says so
    if (S_ISDIR(info.st_mode)) return "a directory";
    if (S_ISREG(info.st_mode)) return "a regular file";
    if (S_ISFIFO(info.st_mode)) return pipe_allowed ? std::string() : "a pipe";
    if (S_ISCHR(info.st_mode)) return isatty(fd) ? std::string() : "a device that is not a terminal";
    if (S_ISSOCK(info.st_mode)) {
        int type = 0, listening = 0;
        socklen_t size = sizeof type;
        getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size);
        if (type != SOCK_STREAM) return type == SOCK_DGRAM ? "a datagram socket" : "a socket that is not a stream";
        size = sizeof listening;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening) return "a listening socket";
        sockaddr_storage peer{};
        socklen_t peer_size = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peer_size) != 0) return "an unconnected socket";
        return {};
    }
    // An eventfd, a signalfd and the like: what the kernel calls it.
    std::array<char, 128> target{};
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    ssize_t length = readlink(link.c_str(), target.data(), target.size() - 1);
    return length > 0 ? std::string(target.data(), static_cast<std::size_t>(length)) : "not a socket or a terminal";
}

// False, with the reason, when the descriptor cannot be the caller's line.
bool fit_for_line(int fd, bool pipe_allowed, std::string_view name) {
    std::string unfit = unfit_line(fd, pipe_allowed);
    if (unfit.empty()) return true;
    g_line.error = std::string(name) + " is " + unfit + ", not a connection" +
                   (pipe_allowed ? " (a socket, a terminal or a pipe)" : " (a connected socket or a terminal)");
    return false;
}

bool parse_fd(std::string_view text, int& fd) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), fd);
    return error == std::errc{} && end == text.data() + text.size() && fd >= 0;
}

bool fail(std::string text) {
    g_line.error = std::move(text);
    return false;
}

bool fail_errno(const char* what) { return fail(std::string(what) + ": " + std::strerror(errno)); }

// How long --connect tries the port the host listens on. A host that asked
// the door to connect is there at once; a listener that does not answer in
// this long (its backlog full, its machine gone) will not, and the node is
// not held for it.
constexpr std::uint32_t connect_limit_ms = 5000;

// One connection attempt, given up at deadline_ms (clock_ms). A signal from
// the host ends it too. 0, or the errno that ended it (ETIMEDOUT, EINTR).
int connect_by(int fd, const sockaddr* address, socklen_t size, std::uint32_t deadline_ms) {
    if (connect(fd, address, size) == 0) return 0;
    if (errno != EINPROGRESS) return errno;
    for (;;) {
        auto left = static_cast<std::int32_t>(deadline_ms - clock_ms());
        if (left <= 0) return ETIMEDOUT;
        // Short steps, so the limit is kept on the door's clock.
        pollfd waiting{fd, POLLOUT, 0};
        int ready = poll(&waiting, 1, std::min<std::int32_t>(left, 100));
        if (ready < 0) return errno;
        if (ready == 0) continue;
        int error = 0;
        socklen_t length = sizeof error;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
        return error;
    }
}

// "HOST:PORT": a TCP connection to the port the host listens on for us.
int connect_to(std::string_view target) {
    auto colon = target.rfind(':');
    if (colon == std::string_view::npos) {
        fail("not HOST:PORT");
        return -1;
    }
    std::string host(target.substr(0, colon));
    std::string port(target.substr(colon + 1));
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (int error = getaddrinfo(host.c_str(), port.c_str(), &hints, &found); error != 0) {
        fail(std::string("cannot find ") + host + ": " + gai_strerror(error));
        return -1;
    }
    const std::uint32_t deadline_ms = clock_ms() + connect_limit_ms;
    int fd = -1;
    int last_errno = 0;
    for (addrinfo* at = found; at && fd < 0 && last_errno != ETIMEDOUT && last_errno != EINTR; at = at->ai_next) {
        fd = socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, at->ai_protocol);
        if (fd < 0) continue;
        if ((last_errno = connect_by(fd, at->ai_addr, at->ai_addrlen, deadline_ms)) != 0) {
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    if (fd >= 0) return fd;
    if (last_errno == ETIMEDOUT)
        fail("cannot connect: no answer in " + std::to_string(connect_limit_ms / 1000) + " seconds");
    else if (last_errno == EINTR) fail("cannot connect: given up at a signal from the host");
    else {
        errno = last_errno;
        fail_errno("cannot connect");
    }
    return -1;
}

// Transient conditions: the line takes or has nothing now.
bool is_transient(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

// Writes what is pending; the bytes still left, or -1 on a hang-up.
int push_pending() {
    while (g_line.pending_start < g_line.pending.size()) {
        const std::uint8_t* from = g_line.pending.data() + g_line.pending_start;
        std::size_t size = g_line.pending.size() - g_line.pending_start;
        ssize_t written = g_line.write_is_socket ? send(g_line.write_fd, from, size, MSG_NOSIGNAL)
                                                 : write(g_line.write_fd, from, size);
        if (written < 0) {
            if (is_transient(errno)) break;
            return -1;
        }
        g_line.pending_start += static_cast<std::size_t>(written);
    }
    if (g_line.pending_start == g_line.pending.size()) {
        g_line.pending.clear();
        g_line.pending_start = 0;
    }
    return static_cast<int>(g_line.pending.size() - g_line.pending_start);
}

bool adopt(int read_fd, int write_fd, serial_line_kind kind) {
    g_line.read_fd = read_fd;
    g_line.write_fd = write_fd;
    g_line.kind = kind;
    g_line.read_is_socket = is_socket(read_fd);
    g_line.write_is_socket = is_socket(write_fd);
    // Both flags are read before either is changed: on stdio the two
    // descriptors often share one open file.
    g_line.read_flags = fcntl(read_fd, F_GETFL);
    g_line.write_flags = fcntl(write_fd, F_GETFL);
    if (g_line.read_flags < 0 || g_line.write_flags < 0) return fail_errno("descriptor not open");
    if (!make_raw(read_fd, g_line.read_tty)) return fail_errno("cannot set raw mode");
    struct stat read_info {
    }, write_info{};
    fstat(read_fd, &read_info);
    fstat(write_fd, &write_info);
    bool same_tty = read_info.st_rdev == write_info.st_rdev && S_ISCHR(read_info.st_mode);
    if (write_fd != read_fd && !same_tty && !make_raw(write_fd, g_line.write_tty))
        return fail_errno("cannot set raw mode");
    fcntl(read_fd, F_SETFL, g_line.read_flags | O_NONBLOCK);
    if (write_fd != read_fd) fcntl(write_fd, F_SETFL, g_line.write_flags | O_NONBLOCK);
    if (g_line.read_is_socket) set_no_delay(read_fd);
    if (g_line.write_is_socket && write_fd != read_fd) set_no_delay(write_fd);
    return true;
}

}   // namespace

bool serial_line_open(std::string_view name) {
    serial_line_close();
    g_line.error.clear();
    bool opened = false;
    int fd = -1;
    if (name == "stdio") {
        if (!fit_for_line(STDIN_FILENO, true, "standard input") ||
            !fit_for_line(STDOUT_FILENO, true, "standard output"))
            return false;
        opened = adopt(STDIN_FILENO, STDOUT_FILENO, kind_of(STDIN_FILENO));
    } else if (name.starts_with("fd:")) {
        if (!parse_fd(name.substr(3), fd)) return fail("not a descriptor number");
        if (!fit_for_line(fd, false, "descriptor " + std::to_string(fd))) return false;
        opened = adopt(fd, fd, kind_of(fd));
        if (opened) close_on_exec(fd);
    } else if (name.starts_with("connect:")) {
        fd = connect_to(name.substr(8));
        if (fd < 0) return false;
        g_line.owns_fd = true;
        opened = adopt(fd, fd, serial_line_kind::socket);
    } else if (name.starts_with("telnet:")) {
        if (!parse_fd(name.substr(7), fd)) return fail("not a descriptor number");
        if (!fit_for_line(fd, false, "descriptor " + std::to_string(fd))) return false;
        opened = adopt(fd, fd, serial_line_kind::telnet);
        if (opened) {
            close_on_exec(fd);
            telnet_line_start(&g_line.pending);
            push_pending();
        }
    } else {
        std::string path(name);
        fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return fail_errno("cannot open");
        g_line.owns_fd = true;
        opened = adopt(fd, fd, kind_of(fd));
    }
    if (!opened) {
        std::string error = g_line.error;
        serial_line_close();
        g_line.error = error;
    }
    return opened;
}

void serial_line_close() {
    if (g_line.kind == serial_line_kind::telnet) telnet_line_stop();
    if (g_line.write_fd >= 0 && g_line.write_fd != g_line.read_fd) {
        restore_tty(g_line.write_fd, g_line.write_tty);
        if (g_line.write_flags >= 0) fcntl(g_line.write_fd, F_SETFL, g_line.write_flags);
    }
    if (g_line.read_fd >= 0) {
        restore_tty(g_line.read_fd, g_line.read_tty);
        if (g_line.read_flags >= 0) fcntl(g_line.read_fd, F_SETFL, g_line.read_flags);
        if (g_line.owns_fd) close(g_line.read_fd);
    }
    std::string error = g_line.error;
    g_line = {};
    g_line.error = error;
}

serial_line_kind serial_line_type() { return g_line.kind; }
std::string serial_line_error() { return g_line.error; }
int serial_line_read_fd() { return g_line.read_fd; }
int serial_line_write_fd() { return g_line.write_fd; }

int serial_line_read(std::span<std::uint8_t> buffer) {
    if (g_line.read_fd < 0) return -1;
    bool telnet = g_line.kind == serial_line_kind::telnet;
    if (telnet && g_line.pending.size() - g_line.pending_start >= pending_limit) {
        int left = push_pending();
        if (left < 0) return -1;
        if (static_cast<std::size_t>(left) >= pending_limit) return 0;
    }
    std::array<std::uint8_t, 4096> raw;
    std::span<std::uint8_t> into = buffer;
    if (telnet) into = std::span<std::uint8_t>(raw).first(std::min(raw.size(), buffer.size()));
    ssize_t got = read(g_line.read_fd, into.data(), into.size());
    if (got == 0) return -1;   // the other end is closed
    if (got < 0) return is_transient(errno) ? 0 : -1;
    if (!telnet) return static_cast<int>(got);
    std::size_t data = telnet_line_decode(into.first(static_cast<std::size_t>(got)), buffer.data());
    if (telnet_line_failed() || push_pending() < 0) return -1;
    return static_cast<int>(data);
}

int serial_line_write(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second) {
    if (g_line.write_fd < 0) return -1;
    if (g_line.kind == serial_line_kind::telnet) {
        int left = push_pending();
        if (left != 0) return left < 0 ? -1 : 0;
        telnet_line_encode(first);
        telnet_line_encode(second);
        if (push_pending() < 0) return -1;
        return static_cast<int>(first.size() + second.size());
    }
    iovec pieces[2] = {{const_cast<std::uint8_t*>(first.data()), first.size()},
                       {const_cast<std::uint8_t*>(second.data()), second.size()}};
    int count = second.empty() ? 1 : 2;
    ssize_t written;
    if (g_line.write_is_socket) {
        msghdr message{};
        message.msg_iov = pieces;
        message.msg_iovlen = static_cast<std::size_t>(count);
        written = sendmsg(g_line.write_fd, &message, MSG_NOSIGNAL);
    } else {
        written = writev(g_line.write_fd, pieces, count);
    }
    if (written < 0) return is_transient(errno) ? 0 : -1;
    return static_cast<int>(written);
}

bool serial_line_output_pending() { return g_line.pending_start < g_line.pending.size(); }

int serial_line_push() {
    if (g_line.write_fd < 0) return -1;
    return push_pending();
}

std::size_t serial_line_unsent() {
    int unsent = 0;
    if (g_line.write_fd < 0 || !isatty(g_line.write_fd) || ioctl(g_line.write_fd, TIOCOUTQ, &unsent) != 0) return 0;
    return unsent > 0 ? static_cast<std::size_t>(unsent) : 0;
}

std::uint32_t serial_line_speed_bps() {
    termios settings{};
    if (g_line.write_fd < 0 || tcgetattr(g_line.write_fd, &settings) != 0) return 0;
    struct {
        speed_t code;
        std::uint32_t bps;
    } const speeds[] = {
        {B300, 300},     {B1200, 1200},   {B2400, 2400},     {B4800, 4800},     {B9600, 9600},     {B19200, 19200},
        {B38400, 38400}, {B57600, 57600}, {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600},
    };
    const speed_t code = cfgetospeed(&settings);
    for (const auto& speed : speeds)
        if (speed.code == code) return speed.bps;
    return 0;
}

void serial_line_hold_output(bool held) {
    if (g_line.write_fd >= 0 && isatty(g_line.write_fd)) tcflow(g_line.write_fd, held ? TCOOFF : TCOON);
}

void serial_line_discard_output() {
    if (g_line.write_fd >= 0 && isatty(g_line.write_fd)) tcflush(g_line.write_fd, TCOFLUSH);
}

bool serial_line_dcd() {
    if (g_line.read_fd < 0) return false;
    if (g_line.kind == serial_line_kind::serial_port) {
        int status = 0;
        if (ioctl(g_line.read_fd, TIOCMGET, &status) == 0) return (status & TIOCM_CAR) != 0;
    }
    // Elsewhere the carrier is there until the other side hangs up; a socket
    // whose caller closed it shows that as POLLRDHUP before any read.
    std::int64_t now = monotonic_us();
    if (g_line.carrier_seen_us >= 0 && now - g_line.carrier_seen_us < carrier_recheck_us) return true;
    pollfd fds[2] = {{g_line.read_fd, POLLRDHUP, 0}, {g_line.write_fd, 0, 0}};
    int count = g_line.write_fd != g_line.read_fd ? 2 : 1;
    if (poll(fds, static_cast<nfds_t>(count), 0) > 0) {
        for (int i = 0; i < count; ++i)
            if (fds[i].revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) return false;
    }
    g_line.carrier_seen_us = now;
    return true;
}

bool serial_line_cts() {
    if (g_line.kind != serial_line_kind::serial_port) return true;
    int status = 0;
    if (ioctl(g_line.read_fd, TIOCMGET, &status) != 0) return true;
    return (status & TIOCM_CTS) != 0;
}

void serial_line_set_dtr(bool on) {
    switch (g_line.kind) {
    case serial_line_kind::serial_port: {
        int bits = on ? (TIOCM_DTR | TIOCM_RTS) : TIOCM_DTR;
        ioctl(g_line.read_fd, on ? TIOCMBIS : TIOCMBIC, &bits);
        break;
    }
    case serial_line_kind::socket:
    case serial_line_kind::telnet:
        // Dropping DTR hangs the caller up; raising it again brings nobody back.
        if (!on) {
            shutdown(g_line.read_fd, SHUT_RDWR);
            if (g_line.write_fd != g_line.read_fd) shutdown(g_line.write_fd, SHUT_RDWR);
        }
        break;
    default: break;   // a pty or a pipe has no modem lines
    }
}

serial_line_window serial_line_window_size() {
    if (g_line.kind != serial_line_kind::telnet) return {};
    return {telnet_line_window_columns(), telnet_line_window_rows()};
}

std::string serial_line_terminal_type() {
    return g_line.kind == serial_line_kind::telnet ? telnet_line_terminal_type() : std::string();
}

bool serial_line_terminal_type_awaited() {
    return g_line.kind == serial_line_kind::telnet && telnet_line_terminal_type_awaited();
}
