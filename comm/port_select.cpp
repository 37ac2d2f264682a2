// SPDX-License-Identifier: MIT
#include "comm/port_select.h"
#include <array>
#include "core/text_utils.h"
#include "platform/env.h"

namespace {

// Index 0 is COM1. COM5 and COM6 have no standard address.
constexpr std::array<std::uint16_t, 8> default_base = {0x3F8, 0x2F8, 0x3E8, 0x2E8, 0, 0, 0x2E8, 0x3E8};
constexpr std::array<std::uint8_t, 8> default_irq = {4, 3, 4, 3, 0, 0, 5, 5};

std::uint16_t env_digits(const char* name) {
    auto value = env_get(name);
    return value ? digits_word(*value) : 0;
}

}   // namespace

port_choice choose_port(std::uint8_t comm_port) {
    port_choice choice;
    if (comm_port < 1 || comm_port > 8) return choice;
    std::size_t index = comm_port - 1u;
    choice.base = env_digits("COMBASE");
    if (choice.base == 0) choice.base = default_base[index];
    std::uint16_t irq = env_digits("COMIRQ");
    choice.irq = static_cast<std::uint8_t>(irq != 0 && irq <= 255 ? irq : default_irq[index]);
    // IRQs above 7 sat on the second controller, which the port never used;
    // they are recorded but get no vector or mask.
    if (choice.irq <= 7) {
        choice.vector = static_cast<std::uint8_t>(8 + choice.irq);
        choice.mask_bit = static_cast<std::uint8_t>(1u << choice.irq);
    }
    if (auto device = env_get("COMDEV"); device && !device->empty()) {
        choice.device = *device;
    } else if (default_base[index] != 0) {
        choice.device = "/dev/ttyS" + std::to_string(index);
    }
    return choice;
}
