#!/usr/bin/env python3
"""Prints the benchmark table of one bench/run.sh: each figure of the door
beside the practical limit measured in the same run (cat through the same
kind of line) and the goal. Usage: summarize.py RESULTS_DIR CHANNEL..."""
import json
import os
import re
import statistics
import sys


def med(values):
    values = [v for v in values or [] if v is not None]
    return statistics.median(values) if values else None


def fmt(value, unit, digits=2):
    if value is None:
        return "-"
    return ("%." + str(digits) + "f %s") % (value, unit)


def verdict(ok):
    return "" if ok is None else ("ok" if ok else "MISSED")


def rows_for(channel, data):
    runs = data.get("runs", {})
    kind = next((k.split("/")[0] for k in runs), channel)
    rows = []

    st = runs.get(kind + "/startup", {})
    door_fb, cat_fb = med(st.get("door_first_byte_ms")), med(st.get("cat_first_byte_ms"))
    ok = None if door_fb is None or cat_fb is None else door_fb - cat_fb <= 1.0
    rows.append(("start-up to first byte", fmt(door_fb, "ms"), fmt(cat_fb, "ms"),
                 "within 1 ms of cat", verdict(ok)))
    rss = med(st.get("rss_after_ready_kb"))
    rows.append(("RSS at the first prompt", fmt(rss and rss / 1024, "MiB"), "", "", ""))

    idle = runs.get(kind + "/idle", {})
    cpu = med(idle.get("cpu_exact_s")) if idle.get("cpu_exact_s") else med(idle.get("cpu_s"))
    wake = med(idle.get("wakeups_per_s"))
    rows.append(("idle CPU in %gs" % idle.get("seconds", 20), fmt(cpu and cpu * 1e3, "ms"), "",
                 "< 5 ms", verdict(None if cpu is None else cpu * 1e3 < 5)))
    rows.append(("idle wake-ups", fmt(wake, "/s"), "", "<= 2 /s", verdict(None if wake is None else wake <= 2)))

    tp = runs.get(kind + "/throughput", {})
    door_bps, cat_bps = med(tp.get("door_Bps")), med(tp.get("cat_Bps"))
    goal = 10 if kind in ("pty", "ptypath") else 20
    mib = lambda v: v and v / (1 << 20)
    ok = None if door_bps is None else mib(door_bps) >= goal if kind in ("tcp", "unix", "pty", "ptypath") else None
    rows.append(("display file (1 MiB)", fmt(mib(door_bps), "MiB/s"), fmt(mib(cat_bps), "MiB/s"),
                 ">= %d MiB/s" % goal if kind != "pipe" else "", verdict(ok)))
    peak = med(tp.get("door_peak_rss_kb"))
    rows.append(("peak memory", fmt(peak and peak / 1024, "MiB"), "", "< 4 MiB",
                 verdict(None if peak is None else peak < 4096)))

    ec = runs.get(kind + "/echo", {})
    es, cs, en = ec.get("echo_summary_us", {}), ec.get("cat_echo_summary_us", {}), ec.get("enter_summary_us", {})
    em, cm = es.get("median"), cs.get("median")
    rows.append(("key to echo, median", fmt(em, "us", 0), fmt(cm, "us", 0), "<= 2x cat",
                 verdict(None if em is None or cm is None else em <= 2 * cm)))
    p99 = es.get("p99")
    rows.append(("key to echo, p99", fmt(p99, "us", 0), fmt(cs.get("p99"), "us", 0), "< 300 us",
                 verdict(None if p99 is None else p99 < 300)))
    ent = en.get("median")
    rows.append(("Enter to prompt, median", fmt(ent, "us", 0), "", "< 1 ms",
                 verdict(None if ent is None else ent < 1000)))

    hu = runs.get(kind + "/hangup", {})
    hm = med(hu.get("exit_after_hangup_ms"))
    codes = sorted(set(hu.get("exit_codes") or []))
    rows.append(("hang-up to exit", fmt(hm, "ms"), "", "exit code 0",
                 verdict(None if not codes else codes == [0])))
    errors = [k + ": " + v["error"][:160] for k, v in runs.items() if isinstance(v, dict) and v.get("error")]
    return rows, errors


def micro_rows(path):
    rows = []
    try:
        with open(path) as f:
            data = json.load(f)
    except (OSError, ValueError):
        return rows
    for b in data.get("benchmarks", []):
        name, unit = b["name"], b.get("time_unit", "ns")
        extra = ""
        if "cpu_ms" in b:
            extra = "cpu %.2f ms in %.0f ms" % (b["cpu_ms"], b.get("wall_ms", b["real_time"]))
        elif "bytes_per_second" in b:
            extra = "%.1f MiB/s" % (b["bytes_per_second"] / (1 << 20))
        goal = ""
        if name.startswith("coloured_screen"):
            goal = "< 2 ms" + (" ok" if (b["real_time"] / {"ns": 1e6, "us": 1e3, "ms": 1}[unit]) < 2 else " MISSED")
        if name.startswith("IdleDelay"):
            goal = "no measurable CPU" + (" ok" if b.get("cpu_ms", 99) < 5 else " MISSED")
        rows.append((name, "%.3g %s" % (b["real_time"], unit), extra, goal))
    return rows


def main():
    out, channels = sys.argv[1], sys.argv[2:]
    widths = (26, 14, 14, 20, 7)
    for ch in channels:
        path = os.path.join(out, ch + ".json")
        try:
            with open(path) as f:
                data = json.load(f)
        except (OSError, ValueError):
            print("\n[%s] no results (%s)" % (ch, path))
            continue
        rows, errors = rows_for(ch, data)
        print("\n[%s]  load %s" % (ch, " ".join("%.1f" % x for x in data.get("load_before", []))))
        print("  ".join(h.ljust(w) for h, w in zip(("figure", "door", "cat (limit)", "goal", ""), widths)))
        for row in rows:
            print("  ".join(str(c).ljust(w) for c, w in zip(row, widths)))
        for e in errors:
            print("  error " + e)
    micro = micro_rows(os.path.join(out, "micro.json"))
    if micro:
        print("\n[in-process]")
        for name, time, extra, goal in micro:
            print("  %-28s %-12s %-28s %s" % (name, time, extra, goal))


if __name__ == "__main__":
    main()
