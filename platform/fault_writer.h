// SPDX-License-Identifier: MIT
// What a fatal signal's handler may still do: only async-signal-safe calls
// (the real clock, open, write, close, _exit), into buffers made ready
// before the fault. The same code runs under the test fakes: a test reads a
// real file and the real clock.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// A small writer into a fixed buffer: nothing here may allocate.
struct fixed_text {
    char* data;
    std::size_t capacity;
    std::size_t length = 0;
    void add(const char* text, std::size_t size) {
        for (std::size_t i = 0; i < size && length < capacity; ++i) data[length++] = text[i];
    }
    void add(const char* text) { add(text, std::strlen(text)); }
    void add_digits(unsigned value, int width) {
        char digits[12];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value > 0 || count < width);
        while (count > 0) add(&digits[--count], 1);
    }
};

// The local time's distance from UTC now, in seconds (local = UTC + this).
// Not from a signal handler: it reads the time zone.
long fault_utc_offset();
// "MM-DD-YY HH:MM" of the real clock, moved by utc_offset_seconds.
void fault_add_local_time(fixed_text& out, long utc_offset_seconds);
// The bytes at the end of the file at `path` (NUL-ended, made when missing)
// in one write; a file that cannot be opened is skipped.
void fault_append(const char* path, const char* bytes, std::size_t length);
// Ends the process at once, with nothing flushed or run.
[[noreturn]] void fault_exit_now(int code);
// The program's offset of a code address (0 when unknown): what the sysop
// hands to addr2line.
std::uint32_t code_offset(const void* address);
