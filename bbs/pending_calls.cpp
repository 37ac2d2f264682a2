#include "bbs/pending_calls.h"

#include <algorithm>
#include <vector>

#include "display/message_params.h"
#include "dosio/dates.h"
#include "dosio/fatal_error.h"
#include "dosio/file_layer.h"

namespace bbs_pending {

namespace {

void name_for_report(std::int16_t handle, std::string_view name) {
    std::string known = handle_name(handle);
    message_params.param4_text = std::string(known.empty() ? name : std::string_view(known)).substr(0, 128);
}

// Positions h at record * size after checking the record is at most one past
// the last whole one (reading: not past it); returns the record count.
std::uint32_t whole_records(std::int16_t handle, std::size_t size) {
    dos_lseek(handle, 0, 2);
    return static_cast<std::uint32_t>(dos_seek_result()) / static_cast<std::uint32_t>(size);
}

// Without the record lock (another node kept it past all the retries) a
// write by yet another node can land while we read, and the read then holds
// part of the old record and part of the new one; written back at exit, that
// mix would replace both. So an unlocked record counts as read only when two
// reads in a row agree. Returns the bytes of the last read.
int read_until_steady(std::int16_t handle, std::uint32_t offset, std::span<std::uint8_t> buffer) {
    std::vector<std::uint8_t> again(buffer.size());
    auto size = static_cast<std::uint16_t>(buffer.size());
    // A write takes microseconds, so a few quick reads see it done.
    constexpr int attempts = 16;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        dos_lseek(handle, static_cast<std::int32_t>(offset), 0);
        int got = dos_read(handle, again.data(), size);
        if (got != static_cast<int>(size)) return got;
        if (std::equal(again.begin(), again.end(), buffer.begin())) break;
        std::copy(again.begin(), again.end(), buffer.begin());
    }
    return size;
}

}  // namespace

void open_failed(std::uint16_t code, std::string_view name) {
    message_params.param3_text = std::string(name.substr(0, 128));
    message_params.param5_word = code;
    report_error("[$5W$] Can't open: $3$");
}

std::int16_t open_checked(std::string_view name, std::uint8_t mode, std::uint16_t code) {
    std::int16_t handle = dos_open(name, mode);
    if (handle < 0) open_failed(code, name);
    return handle;
}

void read_record(std::string_view name, std::uint16_t record, std::span<std::uint8_t> buffer) {
    std::int16_t handle = open_checked(name, 0, 9999);
    std::uint16_t whole = static_cast<std::uint16_t>(whole_records(handle, buffer.size()));
    if (record > whole) {
        name_for_report(handle, name);
        message_params.param5_word = record;
        message_params.param6_word = whole;
        report_error("ATTEMPTED READ BEYOND EOF, FN=$4$ N=$5W$ EOF=$6W$");
    }
    auto offset = static_cast<std::uint32_t>(record) * static_cast<std::uint32_t>(buffer.size());
    auto length = static_cast<std::uint32_t>(buffer.size());
    bool locked = dos_lock_region(handle, offset, length);
    dos_lseek(handle, static_cast<std::int32_t>(offset), 0);
    message_params.param7_long = dos_seek_result();
    int got = dos_read(handle, buffer.data(), static_cast<std::uint16_t>(buffer.size()));
    if (locked) dos_unlock_region(handle, offset, length);
    else if (got == static_cast<int>(buffer.size())) got = read_until_steady(handle, offset, buffer);
    if (got != static_cast<int>(buffer.size())) {
        name_for_report(handle, name);
        message_params.param5_word = static_cast<std::uint16_t>(buffer.size());
        message_params.param6_word = got < 0 ? 65535 : static_cast<std::uint16_t>(got);
        dos_close(handle);
        report_error("READ FAILURE, FN=$4$ B=$5W$ N=$6W$ P=$7L$");
    }
    dos_close(handle);
}

void write_record_file(std::string_view name, std::uint16_t record, std::span<const std::uint8_t> buffer) {
    std::int16_t handle = open_checked(name, 2, 9998);
    std::uint32_t whole = whole_records(handle, buffer.size());
    if (record > whole) {
        name_for_report(handle, name);
        message_params.param5_word = record;
        message_params.param6_word = static_cast<std::uint16_t>(whole);
        dos_close(handle);
        report_error("ATTEMPTED WRITE BEYOND EOF, FN=$4$ N=$5W$ EOF=$6W$");
    }
    auto offset = static_cast<std::uint32_t>(record) * static_cast<std::uint32_t>(buffer.size());
    auto length = static_cast<std::uint32_t>(buffer.size());
    bool locked = dos_lock_region(handle, offset, length);
    dos_lseek(handle, static_cast<std::int32_t>(offset), 0);
    int wrote = dos_write(handle, buffer.data(), static_cast<std::uint16_t>(buffer.size()));
    if (locked) dos_unlock_region(handle, offset, length);
    if (file_layer.dos_write_short || wrote != static_cast<int>(buffer.size())) {
        name_for_report(handle, name);
        message_params.param5_word = wrote < 0 ? 65535 : static_cast<std::uint16_t>(wrote);
        message_params.param6_word = static_cast<std::uint16_t>(buffer.size());
        dos_close(handle);
        report_error("WRITE FAILURE, FN=$4$ AX=$5W$ CX=$6W$");
    }
    dos_close(handle);
}

std::string today_yymmdd() { return year_text() + month_text() + day_text(); }

}  // namespace bbs_pending
