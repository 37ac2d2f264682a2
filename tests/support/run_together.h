// SPDX-License-Identifier: MIT
// Several processes doing the same thing at the same moment, as nodes of a
// board do: for the tests of what real locks and appends keep whole.
#pragma once
#include <functional>
#include <vector>

// Forks `count` children, lets them all go at once and runs body(i) in child
// i, which then leaves with body's value as its exit code (through _exit: the
// parent's temporary directory belongs to the parent). Returns each child's
// exit code in order, or -1 for a child that did not exit normally.
std::vector<int> run_together(int count, const std::function<int(int)>& body);
