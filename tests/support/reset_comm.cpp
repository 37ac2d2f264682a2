#include "tests/support/reset.h"
#include "comm/serial_port.h"

// The serial fake exists only in unit_tests; linux_tests link this file too.
// It is reset here, after reset_fakes() has reset the clock, because its reset
// registers with the fake wait and the clock's reset clears that list.
void fake_serial_reset() __attribute__((weak));

void reset_comm_modules() {
    comm_reset();
    if (fake_serial_reset != nullptr) fake_serial_reset();
}
