// SPDX-License-Identifier: MIT
// The version of the Orvane door kit these headers belong to. The build reads
// these three lines for the library's own version, its CMake package and its
// pkg-config file, so they are the one place it is written.
#pragma once

#define ORVANE_VERSION_MAJOR 1
#define ORVANE_VERSION_MINOR 0
#define ORVANE_VERSION_PATCH 0

// "1.0.0": the headers' version, fixed when the door is compiled.
#define ORVANE_VERSION_STRING "1.0.0"
// One number that grows with every release: major * 10000 + minor * 100 + patch,
// for `#if ORVANE_VERSION >= 10100`.
#define ORVANE_VERSION (ORVANE_VERSION_MAJOR * 10000 + ORVANE_VERSION_MINOR * 100 + ORVANE_VERSION_PATCH)

namespace orvane {

// The version of the library the door is linked with ("1.0.0"); it can be
// newer than ORVANE_VERSION_STRING when the library was updated under a door
// built before.
const char* version();

}   // namespace orvane
