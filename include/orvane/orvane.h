// SPDX-License-Identifier: MIT
// Everything a door author uses of the Orvane door kit, in one include:
//
//     #include <orvane/orvane.h>
//
// The calls are in <orvane/door.h>, the version in <orvane/version.h>.
#pragma once

#include <orvane/door.h>
#include <orvane/version.h>
