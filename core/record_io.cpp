#include "core/record_io.h"

#include "core/file_layer.h"
#include "display/message_params.h"
#include "fatal/error_reports.h"
#include "fatal/fatal_error.h"
#include "platform/files.h"

namespace {

constexpr std::uint16_t largest_count = 65535;

// Whole records in the file; the handle is left at its end.
std::uint32_t whole_records(std::int16_t handle, std::uint16_t size) {
    dos_lseek(handle, 0, 2);
    std::int32_t length = dos_seek_result();
    if (length < 0 || size == 0) return 0;
    return static_cast<std::uint32_t>(length) / size;
}

// Record numbers are 16 bits, so a count above that is shown as the largest
// one rather than wrapped round to a small number.
std::uint16_t as_count(std::uint32_t whole) {
    return whole > largest_count ? largest_count : static_cast<std::uint16_t>(whole);
}

std::uint32_t record_offset(std::uint16_t record, std::uint16_t size) {
    return static_cast<std::uint32_t>(record) * size;
}

[[noreturn]] void beyond_end(std::int16_t handle, std::uint16_t record, std::uint32_t whole,
                             std::string_view text) {
    name_for_handle(handle);
    message_params.param5_word = record;
    message_params.param6_word = as_count(whole);
    report_error(text);
}

}  // namespace

void read_record(std::string_view name, std::uint16_t record, void* buffer, std::uint16_t size) {
    std::int16_t handle = open_checked(name, 0, open_code::record_read);
    std::uint16_t whole = as_count(whole_records(handle, size));
    if (record > whole) beyond_end(handle, record, whole, "ATTEMPTED READ BEYOND EOF, FN=$4$ N=$5W$ EOF=$6W$");
    std::uint32_t offset = record_offset(record, size);
    // A lock that cannot be had after the retries does not stop the read:
    // the record is read as it stands, as it would be without locks. A
    // failed transfer ends the process, which lets go of the lock.
    bool locked = size > 0 && dos_lock_region(handle, offset, size);
    dos_lseek(handle, static_cast<std::int32_t>(offset), 0);
    read_checked(handle, buffer, size);
    if (locked) dos_unlock_region(handle, offset, size);
    dos_close(handle);
}

void read_record(std::string_view name, std::uint16_t record, std::span<std::uint8_t> buffer) {
    read_record(name, record, buffer.data(), static_cast<std::uint16_t>(buffer.size()));
}

void write_record(std::int16_t handle, std::uint16_t record, const void* buffer, std::uint16_t size) {
    std::uint32_t whole = whole_records(handle, size);
    if (record > whole) beyond_end(handle, record, whole, "ATTEMPTED WRITE BEYOND EOF, FN=$4$ N=$5W$ EOF=$6W$");
    std::uint32_t offset = record_offset(record, size);
    bool locked = size > 0 && dos_lock_region(handle, offset, size);
    dos_lseek(handle, static_cast<std::int32_t>(offset), 0);
    write_checked(handle, buffer, size);
    if (locked) dos_unlock_region(handle, offset, size);
}

void write_record_file(std::string_view name, std::uint16_t record, const void* buffer, std::uint16_t size) {
    std::int16_t handle = open_checked(name, 2, open_code::record_write);
    write_record(handle, record, buffer, size);
    // The record is on the disk before the door hands the caller back: a
    // power cut after the exit must not lose it or leave half of it (a
    // record can span two pages that the system writes back separately).
    if (files_fsync(handle) < 0) {
        name_for_handle(handle);
        message_params.param5_word = largest_count;
        message_params.param6_word = size;
        report_error("WRITE FAILURE, FN=$4$ AX=$5W$ CX=$6W$");
    }
    dos_close(handle);
}

void write_record_file(std::string_view name, std::uint16_t record, std::span<const std::uint8_t> buffer) {
    write_record_file(name, record, buffer.data(), static_cast<std::uint16_t>(buffer.size()));
}
