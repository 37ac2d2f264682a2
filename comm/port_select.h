// SPDX-License-Identifier: MIT
// Which line a COM port number stands for, and the PC's address table.
#pragma once
#include <cstdint>
#include <string>

struct port_choice {
    std::uint16_t base = 0;      // I/O base from COMBASE, else the table; 0 = none
    std::uint8_t irq = 0;        // from COMIRQ, else the table; 0 = none
    std::uint8_t vector = 0;     // 8 + irq on the first interrupt controller (irq 0..7)
    std::uint8_t mask_bit = 0;   // 1 << irq (irq 0..7)
    std::string device;          // COMDEV, else /dev/ttyS{n-1}; empty = no line
};

// The base and IRQ are kept for the record only: a Linux program drives no
// UART, so they never change which line is used. COMDEV names the line; without
// it a port with a table entry is /dev/ttyS{n-1} and COM5/COM6 have none.
port_choice choose_port(std::uint8_t comm_port);
