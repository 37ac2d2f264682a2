// SPDX-License-Identifier: MIT
#include "core/file_lock.h"

#include <algorithm>
#include <string>

#include "core/file_layer.h"
#include "core/text_utils.h"
#include "core/waits.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace {
// Opens or creates a companion file, then polls for a lock on it until the lock is granted or the
// caller's time is used up. The returned handle stands for the lock and must go to
// lock_file_release. A failed open leaves its cause in g_file_lock, while a time-out leaves that
// state blank.
constexpr std::uint32_t lock_step_ms = 100;
}

int lock_file_acquire(std::string_view path, std::uint32_t timeout_ms) {
    std::string name(path);
    trim_right(name);
    if (name.empty()) return -1;
    name += ".LCK";
    file_lock_reset();
    std::int16_t handle = dos_open(name, 2);
    std::string_view action = "open";
    if (handle < 0 && g_file_layer.last_result == dos_file_not_found) {
        action = "create";
        handle = dos_create(name);
    }
    if (handle < 0) {
        g_file_lock = {.unopened = name, .action = std::string(action), .errno_value = files_last_errno()};
        return -1;
    }
    std::uint32_t start = clock_ms();
    for (;;) {
        int result = files_lock(handle, 0, 0, true);   // length 0: the whole file
        if (result == 0) return handle;
        std::uint32_t waited = clock_ms() - start;
        if (result != -dos_access_denied || waited >= timeout_ms) {
            dos_close(handle);
            return -1;
        }
        // The test above returns once waited reaches timeout_ms, so this difference cannot wrap:
        // with 250 allowed and 200 gone, the sleep is 50.
        delay_ms(std::min(lock_step_ms, timeout_ms - waited));
    }
}

void lock_file_release(int handle) {
    if (handle < 0) return;
    files_unlock(handle, 0, 0);
    dos_close(static_cast<std::int16_t>(handle));
}
