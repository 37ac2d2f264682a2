// SPDX-License-Identifier: MIT
// DOS path pieces and file-name wildcards. Results have capacity 50.
#pragma once
#include <string>
#include <string_view>

// d, a backslash unless d ends with one (so an empty d gives the root of the
// current drive), then n; the whole upper-cased.
std::string path_join(std::string_view directory, std::string_view name);
std::string path_join3(std::string_view a, std::string_view b, std::string_view c);
// Up to the last backslash or the drive's colon, without a trailing
// backslash: C:\PCB\FILE.TXT gives C:\PCB.
std::string directory_part(std::string_view path);
// The name and extension of a path ("/" taken as "\"); a path that does not
// look like a DOS path comes back as it was.
std::string file_name_part(std::string_view path);
// DOS wildcards, "*" and "?"; the name is upper-cased, the pattern is not.
bool wildcard_match(std::string_view pattern, std::string_view name);
