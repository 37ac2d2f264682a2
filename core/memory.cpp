// SPDX-License-Identifier: MIT
#include "core/memory.h"

#include <cstring>
#include <new>
#include <string>

#include "core/file_layer.h"
#include "platform/process.h"

namespace {

// Keeps short texts as length-prefixed heap blocks and hands out zeroed work buffers in 16-byte
// units. Changes to a saved text go through savestr, which replaces the whole block, so a view
// from saved_text dies with the next change. Running out of memory does not return an error to the
// caller.
constexpr std::size_t saved_capacity = 255;
constexpr std::uint32_t heap_margin = 100;
constexpr int heap_overflow_code = 203;

}   // namespace

std::string_view saved_text(const saved_string& p) {
    if (!p.block) return {};
    return {reinterpret_cast<const char*>(p.block.get() + 1), p.block[0]};
}

void savestr(saved_string& p, std::string_view s) {
    // s may be the text p holds: take it before the old block goes.
    std::string text(s.substr(0, std::min(s.size(), saved_capacity)));
    release_saved(p);
    // Only a warning: the allocation below is still tried, and its own failure raises the runtime
    // error.
    if (dos_largest_block() < text.size() + heap_margin) {
        trace_line("out of heap, savestr: [" + text + "]");
    }
    auto* block = new (std::nothrow) std::uint8_t[text.size() + 1];
    if (block == nullptr) file_runtime_error(heap_overflow_code);
    block[0] = static_cast<std::uint8_t>(text.size());
    std::memcpy(block + 1, text.data(), text.size());
    p.block.reset(block);
}

void release_saved(saved_string& p) { p.block.reset(); }

void append_saved(saved_string& p, std::string_view s) {
    std::string joined(saved_text(p));
    // At most 128 characters of s are added per call: 100 saved and 200 given make 228, while 200
    // and 200 make 328, which savestr cuts to 255.
    joined += s.substr(0, std::min<std::size_t>(s.size(), 128));
    savestr(p, joined);
}

void dos_getmem(dos_block& p, std::uint16_t size) {
    // Whole paragraphs of 16 bytes, counted in 32 bits so that no size wraps.
    std::uint32_t bytes = (std::uint32_t{size} + 15u) / 16u * 16u;
    std::uint32_t largest = dos_largest_block();
    // A size of 0 still allocates one byte, so data is not null and the block counts as present
    // although its size is 0.
    std::uint8_t* block = bytes <= largest ? new (std::nothrow) std::uint8_t[bytes == 0 ? 1 : bytes]() : nullptr;
    if (block == nullptr) {
        std::string report = "\r\ndos_getmem: Can't allocate " + std::to_string(size) +
                             " bytes.\r\nLargest available block is " + std::to_string(largest) + " bytes.";
        g_file_layer.standard_output(report);
        if (g_file_layer.keep_after_close) g_file_layer.keep_after_close(report + "\r\n");
        process_exit(99);
    }
    p.data.reset(block);
    p.size = bytes;
}

void dos_freemem(dos_block& p) {
    p.data.reset();
    p.size = 0;
}

std::uint32_t dos_largest_block() { return process_memory_available() & ~std::uint32_t{15}; }
