#include "platform/linux/telnet_line.h"
#include <libtelnet.h>

namespace {

struct telnet_line_state {
    telnet_t* session = nullptr;
    std::vector<std::uint8_t>* out = nullptr;
    std::uint8_t* data = nullptr;   // where decoded data goes during telnet_line_decode
    std::size_t data_room = 0;      // and how much it takes: the raw bytes' count
    std::size_t data_count = 0;
    bool last_in_cr = false;        // a NUL after CR is the line end's filler
    bool binary_out = false;        // the client agreed to receive 8-bit data as it is
    bool failed = false;
};
telnet_line_state telnet_line;

// Options we take part in: ECHO and SGA we do ourselves, BINARY both ways.
// Everything else the client offers (window size, terminal type) is refused.
const telnet_telopt_t telnet_options[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

void take_data(const char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        auto byte = static_cast<std::uint8_t>(bytes[i]);
        bool after_cr = telnet_line.last_in_cr;
        telnet_line.last_in_cr = byte == '\r';
        if (after_cr && byte == 0) continue;
        if (!telnet_line.data) continue;
        // Plain telnet never yields more data than came in; a client that
        // does (a compressed stream libtelnet inflates) has broken the
        // protocol, and the room given must not be overrun.
        if (telnet_line.data_count >= telnet_line.data_room) {
            telnet_line.failed = true;
            return;
        }
        telnet_line.data[telnet_line.data_count++] = byte;
    }
}

void on_event(telnet_t*, telnet_event_t* event, void*) {
    switch (event->type) {
    case TELNET_EV_DATA:
        take_data(event->data.buffer, event->data.size);
        break;
    case TELNET_EV_SEND:
        if (telnet_line.out)
            telnet_line.out->insert(telnet_line.out->end(), event->data.buffer,
                                    event->data.buffer + event->data.size);
        break;
    case TELNET_EV_DO:
        if (event->neg.telopt == TELNET_TELOPT_BINARY) telnet_line.binary_out = true;
        break;
    case TELNET_EV_DONT:
        if (event->neg.telopt == TELNET_TELOPT_BINARY) telnet_line.binary_out = false;
        break;
    case TELNET_EV_ERROR:
    case TELNET_EV_COMPRESS:   // we never offer COMPRESS2: a client that starts it anyway is gone
        telnet_line.failed = true;
        break;
    default:
        break;   // subnegotiations, warnings: nothing for the door
    }
}

}  // namespace

void telnet_line_start(std::vector<std::uint8_t>* out) {
    telnet_line_stop();
    telnet_line.out = out;
    telnet_line.session = telnet_init(telnet_options, on_event, 0, nullptr);
    if (!telnet_line.session) {
        telnet_line.failed = true;
        return;
    }
    telnet_negotiate(telnet_line.session, TELNET_WILL, TELNET_TELOPT_ECHO);
    telnet_negotiate(telnet_line.session, TELNET_WILL, TELNET_TELOPT_SGA);
    telnet_negotiate(telnet_line.session, TELNET_WILL, TELNET_TELOPT_BINARY);
    telnet_negotiate(telnet_line.session, TELNET_DO, TELNET_TELOPT_BINARY);
}

void telnet_line_stop() {
    if (telnet_line.session) telnet_free(telnet_line.session);
    telnet_line = {};
}

std::size_t telnet_line_decode(std::span<const std::uint8_t> raw, std::uint8_t* data) {
    if (!telnet_line.session) return 0;
    telnet_line.data = data;
    telnet_line.data_room = raw.size();
    telnet_line.data_count = 0;
    telnet_recv(telnet_line.session, reinterpret_cast<const char*>(raw.data()), raw.size());
    telnet_line.data = nullptr;
    telnet_line.data_room = 0;
    return telnet_line.data_count;
}

void telnet_line_encode(std::span<const std::uint8_t> data) {
    if (!telnet_line.session || data.empty()) return;
    const char* bytes = reinterpret_cast<const char*>(data.data());
    if (telnet_line.binary_out) {
        telnet_send(telnet_line.session, bytes, data.size());
        return;
    }
    // On an NVT a CR that is not part of CR LF is sent as CR NUL, one that
    // ends the write too: the write is on its way and cannot wait for an LF.
    std::size_t start = 0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] != '\r' || (i + 1 < data.size() && data[i + 1] == '\n')) continue;
        telnet_send(telnet_line.session, bytes + start, i + 1 - start);
        static const char nul = 0;
        telnet_send(telnet_line.session, &nul, 1);
        start = i + 1;
    }
    telnet_send(telnet_line.session, bytes + start, data.size() - start);
}

bool telnet_line_failed() { return telnet_line.failed; }
