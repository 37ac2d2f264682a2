// SPDX-License-Identifier: MIT
#include "platform/linux/telnet_line.h"
#include <libtelnet.h>
#include <cstring>
#include <string_view>

namespace {

// Where the raw stream stands, as far as subnegotiations go.
enum class sub_state : std::uint8_t { data, iac, option, sub, sub_iac };

// A terminal type or a window size is a few bytes; the door asks for
// nothing longer.
constexpr std::size_t subnegotiation_limit = 4096;

struct telnet_line_state {
    telnet_t* session = nullptr;
    std::vector<std::uint8_t>* out = nullptr;
    std::uint8_t* data = nullptr;   // where decoded data goes during telnet_line_decode
    std::size_t data_room = 0;      // and how much it takes: the raw bytes' count
    std::size_t data_count = 0;
    bool last_in_cr = false;   // a NUL after CR is the line end's filler
    bool binary_out = false;   // the client agreed to receive 8-bit data as it is
    bool failed = false;
    bool type_awaited = false;          // DO TERMINAL-TYPE sent, no name and no refusal yet
    std::uint8_t refusal_seen = 0;      // bytes of IAC WONT TERMINAL-TYPE matched so far
    std::string terminal_type;          // the first name the client gave
    std::uint16_t window_columns = 0;   // NAWS, the latest the client sent
    std::uint16_t window_rows = 0;
    // Subnegotiations are held here until their IAC SE and handed to
    // libtelnet whole, or dropped whole when over-long: libtelnet gives up
    // on one past its 16 KiB buffer and reads the rest of it as data, which
    // would be the caller's keys.
    sub_state sub = sub_state::data;
    std::vector<std::uint8_t> sub_held;   // IAC SB ... so far
    bool sub_too_long = false;
    std::vector<std::uint8_t> passed;   // what goes on to libtelnet from one read
};
telnet_line_state g_telnet_line;

// Options we take part in: ECHO and SGA we do ourselves, BINARY both ways;
// the client may tell its terminal type and window size. Everything else it
// offers is refused.
const telnet_telopt_t telnet_options[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT}, {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO}, {TELNET_TELOPT_TTYPE, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_NAWS, TELNET_WONT, TELNET_DO},   {-1, 0, 0},
};

// A terminal type is a short name ("XTERM-256COLOR"); more is not a name.
constexpr std::size_t terminal_type_capacity = 40;

void take_terminal_type(const char* name) {
    if (!g_telnet_line.type_awaited) return;   // a repeat or an answer nobody asked for
    g_telnet_line.type_awaited = false;
    std::string_view text = name ? name : "";
    g_telnet_line.terminal_type = text.substr(0, terminal_type_capacity);
}

// IAC SB NAWS columns rows IAC SE, both 16-bit, high byte first.
void take_window_size(const char* bytes, std::size_t size) {
    if (size != 4) return;
    auto byte = [&](std::size_t i) { return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[i])); };
    g_telnet_line.window_columns = static_cast<std::uint16_t>(byte(0) << 8 | byte(1));
    g_telnet_line.window_rows = static_cast<std::uint16_t>(byte(2) << 8 | byte(3));
}

void take_data(const char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        auto byte = static_cast<std::uint8_t>(bytes[i]);
        bool after_cr = g_telnet_line.last_in_cr;
        g_telnet_line.last_in_cr = byte == '\r';
        if (after_cr && byte == 0) continue;
        if (!g_telnet_line.data) continue;
        // Plain telnet never yields more data than came in; a client that
        // does (a compressed stream libtelnet inflates) has broken the
        // protocol, and the room given must not be overrun.
        if (g_telnet_line.data_count >= g_telnet_line.data_room) {
            g_telnet_line.failed = true;
            return;
        }
        g_telnet_line.data[g_telnet_line.data_count++] = byte;
    }
}

void on_event(telnet_t* telnet, telnet_event_t* event, void*) {
    switch (event->type) {
    case TELNET_EV_DATA: take_data(event->data.buffer, event->data.size); break;
    case TELNET_EV_SEND:
        if (g_telnet_line.out)
            g_telnet_line.out->insert(g_telnet_line.out->end(), event->data.buffer,
                                      event->data.buffer + event->data.size);
        break;
    case TELNET_EV_DO:
        if (event->neg.telopt == TELNET_TELOPT_BINARY) g_telnet_line.binary_out = true;
        break;
    case TELNET_EV_DONT:
        if (event->neg.telopt == TELNET_TELOPT_BINARY) g_telnet_line.binary_out = false;
        break;
    case TELNET_EV_WILL:
        if (event->neg.telopt == TELNET_TELOPT_TTYPE && g_telnet_line.type_awaited) telnet_ttype_send(telnet);
        break;
    case TELNET_EV_WONT:   // after the client had agreed (a refusal at once: look_for_refusal)
        if (event->neg.telopt == TELNET_TELOPT_TTYPE) g_telnet_line.type_awaited = false;
        break;
    case TELNET_EV_TTYPE:
        if (event->ttype.cmd == TELNET_TTYPE_IS) take_terminal_type(event->ttype.name);
        break;
    case TELNET_EV_SUBNEGOTIATION:
        if (event->sub.telopt == TELNET_TELOPT_NAWS) take_window_size(event->sub.buffer, event->sub.size);
        break;
    case TELNET_EV_ERROR:
    case TELNET_EV_COMPRESS:   // we never offer COMPRESS2: a client that starts it anyway is gone
        g_telnet_line.failed = true;
        break;
    default: break;   // subnegotiations, warnings: nothing for the door
    }
}

// libtelnet reports no event when the client answers our DO TERMINAL-TYPE
// with WONT, so the refusal is looked for in the raw bytes: IAC WONT 24,
// where IAC IAC is a data byte 255 and never starts a command.
void look_for_refusal(std::span<const std::uint8_t> raw) {
    for (std::uint8_t byte : raw) {
        std::uint8_t& seen = g_telnet_line.refusal_seen;
        // NOLINTNEXTLINE(bugprone-branch-clone): IAC IAC is a data byte, tested before IAC starts a command
        if (seen == 1 && byte == TELNET_IAC) seen = 0;
        else if (byte == TELNET_IAC) seen = 1;
        else if (seen == 1 && byte == TELNET_WONT) seen = 2;
        else if (seen == 2 && byte == TELNET_TELOPT_TTYPE) {
            g_telnet_line.type_awaited = false;
            return;
        } else seen = 0;
    }
}

void hold_sub_byte(std::uint8_t byte) {
    if (g_telnet_line.sub_too_long) return;
    if (g_telnet_line.sub_held.size() >= subnegotiation_limit) {
        g_telnet_line.sub_too_long = true;
        g_telnet_line.sub_held.clear();
        return;
    }
    g_telnet_line.sub_held.push_back(byte);
}

// The subnegotiation ended (IAC SE, or IAC and a command, which ends it for
// libtelnet too): libtelnet gets all of it, or none when it was over-long.
void end_sub() {
    if (!g_telnet_line.sub_too_long)
        g_telnet_line.passed.insert(g_telnet_line.passed.end(), g_telnet_line.sub_held.begin(),
                                    g_telnet_line.sub_held.end());
    g_telnet_line.sub_held.clear();
    g_telnet_line.sub_too_long = false;
}

// The raw bytes with every subnegotiation held back until it is complete:
// into telnet_line.passed.
void pass_whole_subnegotiations(std::span<const std::uint8_t> raw) {
    std::vector<std::uint8_t>& passed = g_telnet_line.passed;
    passed.clear();
    for (std::uint8_t byte : raw) {
        switch (g_telnet_line.sub) {
        case sub_state::data:
            if (byte == TELNET_IAC) g_telnet_line.sub = sub_state::iac;
            else passed.push_back(byte);
            break;
        case sub_state::iac:
            if (byte == TELNET_SB) {
                g_telnet_line.sub_held = {TELNET_IAC, TELNET_SB};
                g_telnet_line.sub = sub_state::sub;
                break;
            }
            passed.push_back(TELNET_IAC);
            passed.push_back(byte);
            g_telnet_line.sub = byte >= TELNET_WILL && byte <= TELNET_DONT ? sub_state::option : sub_state::data;
            break;
        case sub_state::option:   // WILL, WONT, DO or DONT's option byte, whatever its value
            passed.push_back(byte);
            g_telnet_line.sub = sub_state::data;
            break;
        case sub_state::sub:
            hold_sub_byte(byte);
            if (byte == TELNET_IAC) g_telnet_line.sub = sub_state::sub_iac;
            break;
        case sub_state::sub_iac:
            hold_sub_byte(byte);
            if (byte == TELNET_IAC) {
                g_telnet_line.sub = sub_state::sub;   // an escaped 255 inside it
            } else {
                end_sub();
                g_telnet_line.sub = sub_state::data;
            }
            break;
        }
    }
}

}   // namespace

void telnet_line_start(std::vector<std::uint8_t>* out) {
    telnet_line_stop();
    g_telnet_line.out = out;
    g_telnet_line.session = telnet_init(telnet_options, on_event, 0, nullptr);
    if (!g_telnet_line.session) {
        g_telnet_line.failed = true;
        return;
    }
    telnet_negotiate(g_telnet_line.session, TELNET_WILL, TELNET_TELOPT_ECHO);
    telnet_negotiate(g_telnet_line.session, TELNET_WILL, TELNET_TELOPT_SGA);
    telnet_negotiate(g_telnet_line.session, TELNET_WILL, TELNET_TELOPT_BINARY);
    telnet_negotiate(g_telnet_line.session, TELNET_DO, TELNET_TELOPT_BINARY);
    g_telnet_line.type_awaited = true;
    telnet_negotiate(g_telnet_line.session, TELNET_DO, TELNET_TELOPT_TTYPE);
    telnet_negotiate(g_telnet_line.session, TELNET_DO, TELNET_TELOPT_NAWS);
}

void telnet_line_stop() {
    if (g_telnet_line.session) telnet_free(g_telnet_line.session);
    g_telnet_line = {};
}

std::size_t telnet_line_decode(std::span<const std::uint8_t> raw, std::uint8_t* data) {
    if (!g_telnet_line.session) return 0;
    g_telnet_line.data = data;
    g_telnet_line.data_room = raw.size();
    g_telnet_line.data_count = 0;
    if (g_telnet_line.type_awaited) look_for_refusal(raw);
    pass_whole_subnegotiations(raw);
    const std::vector<std::uint8_t>& passed = g_telnet_line.passed;
    if (!passed.empty())
        telnet_recv(g_telnet_line.session, reinterpret_cast<const char*>(passed.data()), passed.size());
    g_telnet_line.data = nullptr;
    g_telnet_line.data_room = 0;
    return g_telnet_line.data_count;
}

// The first byte at or after `from` that the encoding changes: IAC, and on
// an NVT a CR; data.size() when there is none. Eight bytes at a time.
std::size_t next_to_encode(std::span<const std::uint8_t> data, std::size_t from, bool nvt) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    auto has = [](std::uint64_t word, std::uint8_t value) {
        const std::uint64_t x = word ^ (ones * value);
        return ((x - ones) & ~x & highs) != 0;
    };
    std::size_t i = from;
    for (; i + 8 <= data.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data.data() + i, sizeof word);
        if (has(word, TELNET_IAC) || (nvt && has(word, '\r'))) break;
    }
    for (; i < data.size(); ++i)
        if (data[i] == TELNET_IAC || (nvt && data[i] == '\r')) return i;
    return i;
}

void telnet_line_encode(std::span<const std::uint8_t> data) {
    if (!g_telnet_line.session || data.empty() || !g_telnet_line.out) return;
    // What libtelnet's telnet_send makes of the data (nothing here starts
    // its compression): every IAC doubled. Done in the same pass as the CR:
    // on an NVT a CR that is not part of CR LF is sent as CR NUL, one that
    // ends the write too: the write is on its way and cannot wait for an LF.
    std::vector<std::uint8_t>& out = *g_telnet_line.out;
    const bool nvt = !g_telnet_line.binary_out;
    std::size_t start = 0;
    for (std::size_t i = next_to_encode(data, 0, nvt); i < data.size(); i = next_to_encode(data, i + 1, nvt)) {
        std::uint8_t added;
        if (data[i] == TELNET_IAC) added = TELNET_IAC;
        else if (i + 1 < data.size() && data[i + 1] == '\n') continue;   // CR LF
        else added = 0;
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(start),
                   data.begin() + static_cast<std::ptrdiff_t>(i + 1));
        out.push_back(added);
        start = i + 1;
    }
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(start), data.end());
}

bool telnet_line_failed() { return g_telnet_line.failed; }
std::string telnet_line_terminal_type() { return g_telnet_line.terminal_type; }
bool telnet_line_terminal_type_awaited() { return g_telnet_line.type_awaited; }
std::uint16_t telnet_line_window_columns() { return g_telnet_line.window_columns; }
std::uint16_t telnet_line_window_rows() { return g_telnet_line.window_rows; }
