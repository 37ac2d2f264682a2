// SPDX-License-Identifier: MIT
// Saved strings on the heap and DOS memory blocks for large work buffers.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

// Either empty or a block of exactly length + 1 bytes: the length byte, then
// the text.
struct saved_string {
    std::unique_ptr<std::uint8_t[]> block;
};
std::string_view saved_text(const saved_string& p);   // "" when empty
// Frees the old text, then keeps s (cut to 255). A heap short of room writes
// "out of heap, savestr: [s]" to trace_output first.
void savestr(saved_string& p, std::string_view s);
void release_saved(saved_string& p);
// savestr(p, saved text + s), cut to 255.
void append_saved(saved_string& p, std::string_view s);

struct dos_block {
    std::unique_ptr<std::uint8_t[]> data;   // empty: no block
    std::uint32_t size = 0;                 // bytes usable: whole paragraphs
};
// (size + 15) div 16 paragraphs, the first `size` bytes zeroed. When the
// system cannot give them, the report goes to the standard output and the
// program ends with 99.
void dos_getmem(dos_block& p, std::uint16_t size);
void dos_freemem(dos_block& p);
std::uint32_t dos_largest_block();   // bytes, a whole number of paragraphs
