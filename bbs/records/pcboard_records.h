// SPDX-License-Identifier: MIT
// In-memory images of PCBOARD.SYS and of the caller's USERS record. Fields are
// read and written by offset (bbs/records/pcboard_sys.h, bbs/records/user_record.h); the
// images keep every byte, known or not.
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

inline constexpr std::size_t pcbsys_min_size = 128;
inline constexpr std::size_t pcbsys_record_size = 144;   // the part the door knows
inline constexpr std::size_t user_record_size = 400;

struct pcboard_records {
    // The first 144 bytes of PCBOARD.SYS; pcbsys_length of them were read.
    std::vector<std::uint8_t> pcbsys_record = std::vector<std::uint8_t>(pcbsys_record_size, ' ');
    std::uint16_t pcbsys_length = pcbsys_record_size;
    // The caller's USERS record; bytes 0..24 are the name, blank padded.
    std::array<std::uint8_t, user_record_size> user_record{};
    char graphics_mode = 'N';   // 'Y' ANSI colour, 'N' plain, '7' seven-bit plain
};

inline pcboard_records g_pcb;
inline void pcboard_records_reset() { g_pcb = {}; }

// PCBOARD.SYS as read: its first bytes (`length` of them were in the file).
inline void set_pcbsys_read(std::vector<std::uint8_t> record, std::uint16_t length) {
    g_pcb.pcbsys_record = std::move(record);
    g_pcb.pcbsys_length = length;
}
// Bytes from..to-1 of the PCBOARD.SYS image become blanks.
inline void blank_pcbsys_bytes(std::size_t from, std::size_t to) {
    std::fill(g_pcb.pcbsys_record.begin() + static_cast<std::ptrdiff_t>(from),
              g_pcb.pcbsys_record.begin() + static_cast<std::ptrdiff_t>(to), static_cast<std::uint8_t>(' '));
}
// The caller's graphics for the rest of the call ('Y', 'N' or '7'), whatever
// PCBOARD.SYS says (set_pcbsys_graphics changes both).
inline void set_graphics_mode(char mode) { g_pcb.graphics_mode = mode; }
// The caller's USERS record as read, or all zeros before a drop file fills it.
inline void set_user_image(const std::array<std::uint8_t, user_record_size>& bytes) { g_pcb.user_record = bytes; }
inline void clear_user_image() { g_pcb.user_record.fill(0); }
