// SPDX-License-Identifier: MIT
#include "tests/support/run_together.h"

#include <sys/wait.h>
#include <unistd.h>

// Holds forked children at a shared pipe until the parent closes it, then collects them in fork
// order, so entry i belongs to child i.
std::vector<int> run_together(int count, const std::function<int(int)>& body) {
    int go[2];
    if (pipe(go) != 0) return std::vector<int>(static_cast<std::size_t>(count), -1);
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        pid_t child = fork();
        if (child == 0) {
            // A child keeping its own write end would never see the end of file.
            close(go[1]);
            char byte = 0;
            (void)!read(go[0], &byte, 1);   // all start together, at the parent's close
            _exit(body(i));
        }
        children.push_back(child);
    }
    close(go[0]);
    close(go[1]);
    std::vector<int> codes;
    for (pid_t child : children) {
        int status = 0;
        // A failed fork must not reach waitpid, where -1 means any child.
        bool exited = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status);
        codes.push_back(exited ? WEXITSTATUS(status) : -1);
    }
    return codes;
}
