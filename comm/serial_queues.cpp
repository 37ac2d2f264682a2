// SPDX-License-Identifier: MIT
#include "comm/serial_queues.h"
#include <algorithm>
#include <cstring>

namespace {
// The capacity is the vector's own length, which must not be zero: push, pop and drop take
// remainders by it.
std::size_t size(const serial_queue& queue) { return queue.bytes.size(); }
}   // namespace

// Only the indexes are reset; the old bytes stay in storage until overwritten.
void queue_clear(serial_queue& queue) {
    queue.tail = 0;
    queue.count = 0;
}

bool queue_full(const serial_queue& queue) { return queue.count >= size(queue); }

void queue_push(serial_queue& queue, std::uint8_t byte) {
    // In a ring of 3000, tail 2990 and count 15 give slot 5. On a full ring this slot is the tail
    // itself, the oldest unread byte.
    std::size_t head = (std::size_t{queue.tail} + queue.count) % size(queue);
    queue.bytes[head] = byte;
    ++queue.count;
}

std::uint8_t queue_pop(serial_queue& queue) {
    std::uint8_t byte = queue.bytes[queue.tail];
    queue.tail = static_cast<std::uint16_t>((queue.tail + 1) % size(queue));
    // On an empty queue this would wrap the unsigned count to 65535.
    --queue.count;
    return byte;
}

std::size_t queue_append(serial_queue& queue, std::string_view bytes) {
    const std::size_t ring = size(queue);
    std::size_t taken = std::min<std::size_t>(bytes.size(), ring - queue.count);
    // tail and count are each below the ring's size: one wrap at most.
    std::size_t head = std::size_t{queue.tail} + queue.count;
    if (head >= ring) head -= ring;
    // With ring 3000, tail 2900 and count 50, 120 new bytes split into 50 at slot 2950 and 70 at
    // slot 0.
    std::size_t first = std::min(taken, ring - head);   // up to the ring's end
    std::memcpy(queue.bytes.data() + head, bytes.data(), first);
    if (taken > first) std::memcpy(queue.bytes.data(), bytes.data() + first, taken - first);
    queue.count = static_cast<std::uint16_t>(queue.count + taken);
    return taken;
}

// The span points into the ring itself, so use it before the queue changes.
std::span<const std::uint8_t> queue_first_piece(const serial_queue& queue) {
    std::size_t length = std::min<std::size_t>(queue.count, size(queue) - queue.tail);
    return {queue.bytes.data() + queue.tail, length};
}

std::span<const std::uint8_t> queue_second_piece(const serial_queue& queue) {
    std::size_t first = size(queue) - queue.tail;
    // Tail 2900 and count 250 leave 150 bytes here, after the first piece's 100.
    if (queue.count <= first) return {};
    return {queue.bytes.data(), queue.count - first};
}

void queue_drop_front(serial_queue& queue, std::size_t bytes) {
    // Without this limit, too large a drop would wrap count below zero.
    bytes = std::min<std::size_t>(bytes, queue.count);
    queue.tail = static_cast<std::uint16_t>((queue.tail + bytes) % size(queue));
    queue.count = static_cast<std::uint16_t>(queue.count - bytes);
    if (queue.count == 0) queue.tail = 0;   // keeps the next burst in one piece
}
