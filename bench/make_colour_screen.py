#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the coloured throughput screen: a real PCBoard screen repeated to
SIZE bytes (default 1 MiB), every line with an @X code and every fourth with
macros, ending in the end mark the caller side waits for.

    make_colour_screen.py OUT [SOURCE] [SIZE]

SOURCE defaults to a real board's paging screen in the shared sample data
beside the project, else the sample board's coloured help screen.
"""
import os
import sys

END_MARK = b"== DOORBENCH END =="
here = os.path.dirname(os.path.abspath(__file__))
top = os.path.dirname(here)
candidates = [os.path.join(top, "..", "shared", "realdata", "ppe-liquid-chat", "PAGESCR.PCB"),
              os.path.join(top, "sample", "HELPG")]


def screen_lines(source):
    data = open(source, "rb").read().split(b"\x1a")[0]
    lines = []
    for n, line in enumerate(data.replace(b"\r\n", b"\n").split(b"\n")):
        line = line.replace(b"@CLS@", b"")   # a clear screen would make a 1 MiB file one screen
        if b"@X" not in line:
            line = b"@X07" + line
        if n % 4 == 0:
            line += b" @X0E@FIRST@@X07 (@TIMELEFT@ left) $YELLOW$"
        lines.append(line + b"\r\n")
    return lines


def main():
    out = sys.argv[1]
    source = sys.argv[2] if len(sys.argv) > 2 and sys.argv[2] else next(c for c in candidates if os.path.exists(c))
    size = int(sys.argv[3]) if len(sys.argv) > 3 else 1 << 20
    lines = screen_lines(source)
    tail = b"@X07\r\n" + END_MARK + b"\r\n"
    body = bytearray()
    while len(body) < size - len(tail):
        for line in lines:
            body += line
    # Cut at a line end, so no code or macro is broken at the end.
    cut = body.rfind(b"\r\n", 0, size - len(tail)) + 2
    with open(out, "wb") as f:
        f.write(bytes(body[:cut]) + tail)


if __name__ == "__main__":
    main()
