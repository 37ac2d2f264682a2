// SPDX-License-Identifier: MIT
// A fresh temporary directory, made current, for tests on the real platform
// (unit tests get one from the file fake at every reset). The previous one is
// removed when the next is made and at exit.
#pragma once
#include <string>

const std::string& temp_dir_fresh();
