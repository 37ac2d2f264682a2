// SPDX-License-Identifier: MIT
#include "core/record_io.h"

#include <optional>
#include <string>

#include "core/file_layer.h"
#include "platform/files.h"

namespace {

constexpr std::uint16_t largest_count = 65535;
// The numbers a failed open shows in "[...] Can't open: ".
constexpr std::uint16_t read_open_code = 9999;
constexpr std::uint16_t write_open_code = 9998;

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

// A count of -1 (the call failed outright) is shown as the largest one.
std::uint16_t shown_count(int count) { return count < 0 ? largest_count : static_cast<std::uint16_t>(count); }

// A report names the file the handle was opened under, else the call's.
void name_for_handle(std::int16_t handle) {
    std::string known = handle_name(handle);
    if (!known.empty()) set_dos_name(known);
}

[[noreturn]] void failed(std::string_view text, std::int16_t handle, std::uint16_t word5, std::uint16_t word6,
                         std::optional<std::int32_t> position = std::nullopt) {
    name_for_handle(handle);
    file_report report;
    report.kind = file_report_kind::failure;
    report.text = text;
    report.file = g_file_layer.dos_name;
    report.word5 = word5;
    report.word6 = word6;
    report.long7 = position;
    file_failed(report);
}

[[noreturn]] void beyond_end(std::int16_t handle, std::uint16_t record, std::uint32_t whole, std::string_view text) {
    failed(text, handle, record, as_count(whole));
}

}   // namespace

std::int16_t open_checked(std::string_view name, std::uint8_t mode, std::uint16_t code) {
    std::int16_t handle = dos_open(name, mode);
    if (handle < 0) {
        file_report report;
        report.kind = file_report_kind::failure;
        report.text = "[$5W$] Can't open: $3$";
        report.name = g_file_layer.dos_name;
        report.word5 = code;
        file_failed(report);
    }
    return handle;
}

// Exactly count bytes at the position of the last seek.
void read_checked(std::int16_t handle, void* buffer, std::uint16_t count) {
    std::int32_t position = dos_seek_result();
    int got = dos_read(handle, buffer, count);
    if (got == count) return;
    failed("READ FAILURE, FN=$4$ B=$5W$ N=$6W$ P=$7L$", handle, count, shown_count(got), position);
}

void write_checked(std::int16_t handle, const void* buffer, std::uint16_t count) {
    int wrote = dos_write(handle, buffer, count);
    if (!g_file_layer.dos_write_short && wrote == count) return;
    failed("WRITE FAILURE, FN=$4$ AX=$5W$ CX=$6W$", handle, shown_count(wrote), count);
}

void read_record(std::string_view name, std::uint16_t record, void* buffer, std::uint16_t size) {
    std::int16_t handle = open_checked(name, 0, read_open_code);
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
    std::int16_t handle = open_checked(name, 2, write_open_code);
    write_record(handle, record, buffer, size);
    // The record is on the disk before the door hands the caller back: a
    // power cut after the exit must not lose it or leave half of it (a
    // record can span two pages that the system writes back separately).
    if (files_fsync(handle) < 0) failed("WRITE FAILURE, FN=$4$ AX=$5W$ CX=$6W$", handle, largest_count, size);
    dos_close(handle);
}

void write_record_file(std::string_view name, std::uint16_t record, std::span<const std::uint8_t> buffer) {
    write_record_file(name, record, buffer.data(), static_cast<std::uint16_t>(buffer.size()));
}
