// Waiting: every wait blocks in platform_wait and keeps the serial line serviced.
#pragma once
#include <cstdint>

void delay_ms(std::uint32_t milliseconds);
