// SPDX-License-Identifier: MIT
#include "sysop/block_reader.h"

#include <algorithm>

#include "core/file_layer.h"
#include "core/text_utils.h"

namespace {

// Reads fixed-size records through a buffer that holds a stretch of the file, so that neighbouring
// reads and short seeks need no file access. block_start is the record number of the first
// buffered record, index the next one to hand out and count how many are held; block_seek moves
// index or drops the buffer, and block_read refills it when index reaches count. Success or
// failure of block_open and block_read is left in the shared g_block_reader.block_error, to be
// looked at before the next call on any file.
constexpr std::uint32_t largest_buffer = 65024;

void fill_buffer(block_file& file) {
    if (file.backward && file.count == 0) {
        // Also take the quarter-buffer before the target, so that stepping
        // backwards again stays in the buffer.
        std::uint16_t target = file.block_start;
        std::uint16_t quarter = file.records_per_buffer / 4;
        // With 100 records per buffer and target 200, reading starts at record 175 and the seek
        // back to 200 below sets index to 25. Near the start of the file it begins at record 0.
        block_seek(file, target > quarter ? static_cast<std::uint16_t>(target - quarter) : 0);
        file.index = 0;
        int bytes = dos_read(file.handle, file.buffer.data(), file.buffer_size);
        // A failed read counts as no records, and the division leaves out an incomplete last
        // record.
        file.count = bytes > 0 ? static_cast<std::uint16_t>(bytes / file.record_size) : 0;
        block_seek(file, target);
    } else {
        // Going forward, the next stretch starts right after the records held.
        file.block_start = static_cast<std::uint16_t>(file.block_start + file.count);
        file.index = 0;
        int bytes = dos_read(file.handle, file.buffer.data(), file.buffer_size);
        file.count = bytes > 0 ? static_cast<std::uint16_t>(bytes / file.record_size) : 0;
    }
}

}   // namespace

void block_open(block_file& file, std::string_view name, std::uint16_t records, std::uint16_t record_size) {
    file = {};
    file.name = cut_text(name, 64);
    // Other nodes write the file while we read it; we only read.
    file.handle = dos_open(name, 0);
    file.record_size = record_size;
    // Keeps buffer_size within 16 bits: for 128-byte records at most 508 fit, 65024 bytes. A
    // record size of 0 gives an empty buffer, and block_read then reports an error.
    std::uint32_t most = record_size ? largest_buffer / record_size : 0;
    file.records_per_buffer = static_cast<std::uint16_t>(std::min<std::uint32_t>(records, most));
    file.buffer_size = static_cast<std::uint16_t>(file.records_per_buffer * record_size);
    file.block_start = file.index = file.count = 0;
    file.backward = true;
    g_block_reader.block_error = file.handle == -1;
    if (!g_block_reader.block_error) {
        file.buffer.assign(file.buffer_size, 0);
        file.has_buffer = true;
    }
}

void block_seek(block_file& file, std::uint16_t record) {
    // The place just past the last buffered record counts as inside, so reading on from there
    // refills forward without a file seek.
    if (file.block_start <= record && record <= file.block_start + file.count) {
        file.index = static_cast<std::uint16_t>(record - file.block_start);
        return;
    }
    file.backward = record < file.block_start;
    file.block_start = record;
    file.index = file.count = 0;
    if (file.handle != -1) dos_rseek(file.handle, record, file.record_size, 0);
}

void block_read(block_file& file, std::uint8_t* destination) {
    if (!file.has_buffer || file.record_size == 0) {
        g_block_reader.block_error = true;
        return;
    }
    if (file.index >= file.count) fill_buffer(file);
    // No record at the index (also after a seek to just past the records
    // read) is the end, not a record.
    g_block_reader.block_error = file.index >= file.count;
    if (g_block_reader.block_error) return;
    std::copy_n(file.buffer.begin() + static_cast<std::ptrdiff_t>(file.index) * file.record_size, file.record_size,
                destination);
    ++file.index;
}

std::uint16_t block_position(const block_file& file) {
    return static_cast<std::uint16_t>(file.block_start + file.index);
}

void block_close(block_file& file) {
    if (!file.has_buffer) return;
    if (file.handle != -1) {
        // The buffer has read ahead of the caller, so the file is put back to the next unread
        // record. Folding index into block_start keeps block_position the same after the close.
        file.block_start = static_cast<std::uint16_t>(file.block_start + file.index);
        file.index = file.count = 0;
        dos_rseek(file.handle, file.block_start, file.record_size, 0);
        dos_close(file.handle);
        file.handle = -1;
    }
    file.buffer.clear();
    file.has_buffer = false;
}
