// In-memory images of PCBOARD.SYS and of the caller's USERS record. Fields are
// read and written by offset (bbs/pcboard_sys.h, bbs/user_record.h); the
// images keep every byte, known or not.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr std::size_t pcbsys_min_size = 128;
inline constexpr std::size_t pcbsys_record_size = 144;   // the part the door knows
inline constexpr std::size_t user_record_size = 400;

struct pcboard_records {
    // The first 144 bytes of PCBOARD.SYS; pcbsys_length of them were read.
    std::vector<std::uint8_t> pcbsys_record = std::vector<std::uint8_t>(pcbsys_record_size, ' ');
    // Everything the file holds beyond its first 144 bytes, written back unchanged.
    std::vector<std::uint8_t> pcbsys_tail;
    std::uint16_t pcbsys_length = pcbsys_record_size;
    // The caller's USERS record; bytes 0..24 are the name, blank padded.
    std::array<std::uint8_t, user_record_size> user_record{};
    char graphics_mode = 'N';       // 'Y' ANSI colour, 'N' plain, '7' seven-bit plain
};

inline pcboard_records pcb;
inline void pcboard_records_reset() { pcb = {}; }
