// SPDX-License-Identifier: MIT
// Fixed-size records read through a buffer of whole records; a seek
// backwards also takes the quarter-buffer before the target, so stepping
// backwards stays in memory.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct block_file {
    std::string name;           // at most 64
    std::int16_t handle = -1;   // -1 when the open failed
    std::uint16_t records_per_buffer = 0;
    std::uint16_t record_size = 0;
    std::uint16_t buffer_size = 0;
    std::vector<std::uint8_t> buffer;   // empty when the open failed
    bool has_buffer = false;
    std::uint16_t block_start = 0;   // record number of the buffer's first record
    std::uint16_t index = 0;         // next record within the buffer
    std::uint16_t count = 0;         // records held
    bool backward = true;
};

struct block_reader_state {
    bool block_error = false;   // a failed open, or a read that found no record
};

inline block_reader_state g_block_reader;
inline void block_reader_reset() { g_block_reader = {}; }

void block_open(block_file& file, std::string_view name, std::uint16_t records, std::uint16_t record_size);
void block_seek(block_file& file, std::uint16_t record);
// One record into destination (record_size bytes); block_error when none is left.
void block_read(block_file& file, std::uint8_t* destination);
// Records before the next one: after a read, the 1-based number of the record read.
std::uint16_t block_position(const block_file& file);
void block_close(block_file& file);
