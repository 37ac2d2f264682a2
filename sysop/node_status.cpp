// SPDX-License-Identifier: MIT
#include "sysop/node_status.h"

#include <array>
#include <string>

#include "bbs/records/pcboard_dat.h"
#include "bbs/records/record_fields.h"
#include "core/file_layer.h"
#include "core/text_utils.h"
#include "display/colour_codes.h"
#include "display/display_files.h"
#include "display/message_params.h"
#include "display/more_prompt.h"
#include "display/output.h"
#include "input/line_input.h"
#include "sysop/block_reader.h"

namespace {

// Reads the node status file through the block reader, either to list the nodes in use or to find
// records that page this node for a chat. Both loops open the file, read until block_error reports
// the end, skip unused records and close it again. The listing formats a record by its fixed byte
// fields; the poll first passes the multi-node, enabled and interval checks, then compares the
// paged number with this node's own. A shown request switches later polls off in g_node_status
// until that state is reset.
constexpr std::uint16_t records_per_buffer = 20;
constexpr std::int32_t seconds_per_day = 86400;

using node_record = std::array<std::uint8_t, node_record_size>;

// The node status record's fields: the first two bytes hold the node's
// status letter, or the number of the node it pages for a chat.
constexpr record_field status_field{0, 2, field_kind::text};
constexpr record_field node_field{2, 2, field_kind::text};
constexpr record_field name_field{4, 25, field_kind::text};
constexpr record_field city_field{29, 24, field_kind::text};
// The last field must end where the record ends: 29 + 24 = 53. Changing the city field or the
// record size alone stops the build here.
static_assert(city_field.offset + city_field.width == node_record_size);

std::string field(const node_record& record, const record_field& f) { return field_raw(record, f.offset, f.width); }

// The field without the blanks and control bytes at its end.
std::string trimmed(const node_record& record, const record_field& f) {
    std::string text = field(record, f);
    trim_right(text);
    return text;
}

// Only the first byte of the node number decides. A record with a node number but a blank status
// letter still counts as used and is listed as "No Caller this Node".
bool record_unused(const node_record& record) { return record[node_field.offset] == ' '; }

const char* status_text(std::uint8_t letter) {
    switch (letter) {
    case ' ': return "No Caller this Node";
    case 'A': return "Available for Chat";
    case 'D': return "Out of Code in Door";
    case 'L': return "Auto Logoff Pending";
    case 'R': return "Chat Request Sent";
    case 'U': return "Unavailable for Chat";
    case 'T': return "Transferring a File";
    case 'E': return "Entering a Message";
    case 'G': return "Chatting with Group";
    case 'X': return "Drop to DOS Pending";
    // Bytes without a letter of their own land here, such as the digits of a paged node's number.
    default: return "Chatting with Node ";
    }
}

void list_node(const node_record& record) {
    set_message_text(2, field(record, node_field));
    display_text("$RED$ $2$    ");
    // 21 is the width of the dashes under Status in node_list, so the caller column lines up
    // whatever the length of the text.
    display_text("$GREEN$" + pad_right(status_text(record[status_field.offset]), 21));
    // Another node's caller as the file holds them: a caller's text only.
    set_message_text(3, caller_text(trimmed(record, name_field)));
    display_text("   $CYAN$$3$");
    std::string city = caller_text(trimmed(record, city_field));
    if (!city.empty() && city[0] != ' ') plain_text(" - " + city);
    clear_to_eol();
    new_line();
}

// Polls no more often than every node_check_interval seconds, midnight included.
bool poll_due() {
    std::int32_t now = seconds_since_midnight();
    std::int32_t elapsed = now - g_node_status.last_chat_poll;
    // The clock restarts at midnight: a last poll at 86390 and a present time of 20 give -86370,
    // which becomes 30 seconds.
    if (elapsed < 0) elapsed += seconds_per_day;
    if (elapsed < g_pcbdat.node_check_interval) return false;
    // Stored only when a poll is due. Storing it on the refused calls too would restart the wait
    // each time, and frequent calls could put the poll off for good.
    g_node_status.last_chat_poll = now;
    return true;
}

void show_chat_request(const block_file& file, const node_record& record) {
    set_message_text(3, caller_text(trimmed(record, name_field)));
    erase_line(0);
    // The number belongs to the record just read, so it has to be taken before the next block_read
    // moves on.
    set_message_word(5, block_position(file));   // the paging node
    display_text("$RED$($3$) on node ($5W$) wants to CHAT with you!");
    beep();
    new_line();
    show_display_file("ORVREQ");
    // This stops later polls, not the running one: the loop in poll_chat_request still reads to
    // the end of the file.
    g_node_status.chat_poll_enabled = false;
    request_redraw();
}

}   // namespace

void node_list() {
    block_file file;
    block_open(file, g_pcbdat.node_status_path, records_per_buffer, node_record_size);
    if (g_block_reader.block_error) return;
    new_line();
    display_line("Node          Status                     Caller");
    plain_line("----   ---------------------   -------------------------");
    node_record record{};
    for (;;) {
        block_read(file, record.data());
        if (g_block_reader.block_error) break;
        if (record_unused(record)) continue;
        if (more_check()) continue;   // read on, show no more
        list_node(record);
    }
    block_close(file);
}

void poll_chat_request() {
    if (!g_pcbdat.multi_node || !g_node_status.chat_poll_enabled) return;
    if (!poll_due()) return;
    block_file file;
    block_open(file, g_pcbdat.node_status_path, records_per_buffer, node_record_size);
    if (g_block_reader.block_error) return;
    std::int16_t mine = digits_int(g_pcbdat.node_text);
    node_record record{};
    for (;;) {
        block_read(file, record.data());
        if (g_block_reader.block_error) break;
        if (record_unused(record)) continue;
        // A record with no digits in its first two bytes pages nobody.
        std::int16_t paged = digits_int(field(record, status_field));
        // The zero test is needed on its own: if this node's number also read as 0, records that
        // page nobody would match it.
        if (paged == 0 || paged != mine) continue;
        show_chat_request(file, record);
    }
    block_close(file);
}
