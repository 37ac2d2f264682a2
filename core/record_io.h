// SPDX-License-Identifier: MIT
// Fixed-size records of a file, by number (from 0, at byte record * size).
// Every failure ends the program with its own report; each transfer holds a
// byte-range lock on its record, so that another node never sees half of it.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

// dos_open(name, mode), or the failure "[code] Can't open: " with the name.
std::int16_t open_checked(std::string_view name, std::uint8_t mode, std::uint16_t code);
// Exactly count bytes at the position of the last seek, or "READ FAILURE".
void read_checked(std::int16_t handle, void* buffer, std::uint16_t count);
// Exactly count bytes, or "WRITE FAILURE".
void write_checked(std::int16_t handle, const void* buffer, std::uint16_t count);

// Opens for reading (9999 when it cannot), reads the record, closes. A
// record past the last whole one is "ATTEMPTED READ BEYOND EOF"; the one just
// past it is a "READ FAILURE" with N=0.
void read_record(std::string_view name, std::uint16_t record, void* buffer, std::uint16_t size);
void read_record(std::string_view name, std::uint16_t record, std::span<std::uint8_t> buffer);
// Writes the record of an open file; the one just past the last appends, one
// further is "ATTEMPTED WRITE BEYOND EOF".
void write_record(std::int16_t handle, std::uint16_t record, const void* buffer, std::uint16_t size);
// Opens for reading and writing (9998 when it cannot), write_record, closes.
void write_record_file(std::string_view name, std::uint16_t record, const void* buffer, std::uint16_t size);
void write_record_file(std::string_view name, std::uint16_t record, std::span<const std::uint8_t> buffer);
