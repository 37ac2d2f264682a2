// SPDX-License-Identifier: MIT
// The 3000-byte rings between the line and the door.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include "comm/serial_port.h"

void queue_clear(serial_queue& queue);
bool queue_full(const serial_queue& queue);
void queue_push(serial_queue& queue, std::uint8_t byte);   // the caller checks for room
std::uint8_t queue_pop(serial_queue& queue);               // the caller checks count
// Appends as much of `bytes` as fits; returns how many went in.
std::size_t queue_append(serial_queue& queue, std::string_view bytes);
// The held bytes as at most two pieces in order (the second when the ring wraps).
std::span<const std::uint8_t> queue_first_piece(const serial_queue& queue);
std::span<const std::uint8_t> queue_second_piece(const serial_queue& queue);
void queue_drop_front(serial_queue& queue, std::size_t bytes);
