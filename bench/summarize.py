#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The figures of one bench/run.sh: each figure of the door beside the
practical limit measured in the same run (cat through the same kind of line)
and the goal.

    summarize.py RESULTS_DIR CHANNEL...                 # the table on stdout
    summarize.py --markdown FILE RESULTS_DIR CHANNEL... # also the Markdown table
    summarize.py --readme bench/README.md RESULTS_DIR CHANNEL...

--readme puts the Markdown table into the file between its "figures begin"
and "figures end" marks. The exit status is 1 when a measurement failed: a
channel without results, a test that reported an error or gave no figure, a
door that did not exit after the hang-up, or no in-process figures."""
import argparse
import json
import os
import statistics
import sys

BEGIN_MARK = "<!-- figures begin: written by bench/summarize.py -->"
END_MARK = "<!-- figures end -->"


def med(values):
    values = [v for v in values or [] if v is not None]
    return statistics.median(values) if values else None


def fmt(value, unit, digits=2):
    if value is None:
        return "-"
    return ("%." + str(digits) + "f %s") % (value, unit)


def mib(value):
    return None if value is None else value / (1 << 20)


def figure(name, door, cat, goal, ok, value=None):
    """One row of one channel. ok: True, False, or None when there is no goal.
    value: the door's figure as a number, where another channel's goal reads it."""
    return {"name": name, "door": door, "cat": cat, "goal": goal, "ok": ok, "value": value}


def startup_figures(kind, run):
    door_fb, cat_fb = med(run.get("door_first_byte_ms")), med(run.get("cat_first_byte_ms"))
    ok = None if door_fb is None or cat_fb is None else door_fb - cat_fb <= 0.5
    rss = med(run.get("rss_after_ready_kb"))
    return [figure("start-up to first byte", fmt(door_fb, "ms"), fmt(cat_fb, "ms"),
                   "within 0.5 ms of cat", ok),
            figure("RSS at the first prompt", fmt(rss and rss / 1024, "MiB"), "", "", None)]


def idle_figures(kind, run):
    cpu = med(run.get("cpu_exact_s")) if run.get("cpu_exact_s") else med(run.get("cpu_s"))
    wake = med(run.get("wakeups_per_s"))
    return [figure("idle CPU in %g s" % run.get("seconds", 20), fmt(cpu and cpu * 1e3, "ms"), "",
                   "< 5 ms", None if cpu is None else cpu * 1e3 < 5),
            figure("idle wake-ups", fmt(wake, "/s"), "", "<= 2 /s", None if wake is None else wake <= 2)]


def throughput_figures(kind, run):
    door_bps, cat_bps = mib(med(run.get("door_Bps"))), mib(med(run.get("cat_Bps")))
    peak = med(run.get("door_peak_rss_kb"))
    if kind in ("pty", "ptypath"):
        # A pty is slow for cat too: the goal is a share of what cat gets through it.
        goal, ok = ">= 20% of cat", None if door_bps is None or not cat_bps else door_bps >= 0.2 * cat_bps
    elif kind == "pipe":
        goal, ok = "", None   # no host hands a caller's line over as a pipe
    else:
        goal, ok = ">= 150 MiB/s", None if door_bps is None else door_bps >= 150
    return [figure("display file, plain (1 MiB)", fmt(door_bps, "MiB/s"), fmt(cat_bps, "MiB/s"), goal, ok,
                   door_bps),
            figure("peak memory", fmt(peak and peak / 1024, "MiB"), "", "<= 2.5 MiB",
                   None if peak is None else peak <= 2560)]


def colour_figures(kind, run):
    """The second display file: a real PCBoard screen with @X codes on every line and macros."""
    door_bps, cat_bps = mib(med(run.get("door_Bps"))), mib(med(run.get("cat_Bps")))
    socket = kind in ("tcp", "unix")
    return [figure("display file, coloured (1 MiB)", fmt(door_bps, "MiB/s"), fmt(cat_bps, "MiB/s"),
                   ">= 100 MiB/s" if socket else "",
                   None if door_bps is None or not socket else door_bps >= 100, door_bps)]


# A UTF-8 caller's display files: within 2x of a CP437 caller on the same
# kind of line, measured in the same run.
UTF8_LINES = {"tcp-utf8": "tcp", "telnet-utf8": "telnet"}
DISPLAY_FILES = ("display file, plain (1 MiB)", "display file, coloured (1 MiB)")


def utf8_goals(results):
    """The display-file goals of the UTF-8 channels, against their CP437 channel's figures."""
    for channel, cp437 in UTF8_LINES.items():
        if channel not in results:
            continue
        theirs = {r["name"]: r["value"] for r in results[cp437][1]} if cp437 in results else {}
        for row in results[channel][1]:
            if row["name"] not in DISPLAY_FILES:
                continue
            base = theirs.get(row["name"])
            row["goal"] = "within 2x of %s" % cp437
            row["ok"] = None if base is None or row["value"] is None else row["value"] >= base / 2


def echo_figures(kind, run):
    es, cs = run.get("echo_summary_us") or {}, run.get("cat_echo_summary_us") or {}
    em, cm, p99, cp99 = es.get("median"), cs.get("median"), es.get("p99"), cs.get("p99")
    enter = (run.get("enter_summary_us") or {}).get("median")
    return [figure("key to echo, median", fmt(em, "us", 0), fmt(cm, "us", 0), "<= 1.3x cat",
                   None if em is None or cm is None else em <= 1.3 * cm),
            figure("key to echo, p99", fmt(p99, "us", 0), fmt(cp99, "us", 0), "<= 2x cat",
                   None if p99 is None or cp99 is None else p99 <= 2 * cp99),
            figure("Enter to prompt, median", fmt(enter, "us", 0), "", "< 1 ms",
                   None if enter is None else enter < 1000)]


def hangup_figures(kind, run):
    ms = med(run.get("exit_after_hangup_ms"))
    codes = sorted(set(run.get("exit_codes") or []))
    door = fmt(ms, "ms") + (" (exit %s)" % ",".join(map(str, codes)) if codes else "")
    # A hang-up on every line measured here is final: nothing waits for a
    # carrier to come back or holds DTR low.
    ok = None if not codes or ms is None else codes == [0] and ms <= 5
    return [figure("hang-up to exit", door, "", "<= 5 ms, exit code 0", ok)]


TESTS = (("startup", startup_figures), ("idle", idle_figures), ("throughput", throughput_figures),
         ("echo", echo_figures), ("hangup", hangup_figures))


def channel_figures(channel, data):
    """The channel's rows and the ways its measurements failed."""
    runs = data.get("runs", {})
    kind = next((k.split("/")[0] for k in runs), channel)
    rows, failures = [], []
    for test, figures in TESTS:
        run = runs.get(kind + "/" + test)
        if run is None:
            failures.append("%s: no %s run" % (channel, test))
            continue
        if run.get("error"):
            failures.append("%s/%s: %s" % (channel, test, run["error"].replace("\n", " ")[:200]))
        if run.get("not_exited"):
            failures.append("%s/%s: the door did not exit after %d hang-ups"
                            % (channel, test, run["not_exited"]))
        new = figures(kind, run)
        for row in new:
            if row["door"].startswith("-"):
                failures.append("%s/%s: no figure for %s" % (channel, test, row["name"]))
        rows += new
    return rows, failures


def colour_run(results, channel):
    """(kind, run) of the channel's coloured-file throughput run, or None."""
    try:
        with open(os.path.join(results, channel + "-colour.json")) as f:
            runs = json.load(f).get("runs", {})
    except (OSError, ValueError):
        return None
    for key, run in runs.items():
        if key.endswith("/throughput"):
            return key.split("/")[0], run
    return None


def micro_rows(path):
    try:
        with open(path) as f:
            data = json.load(f)
    except (OSError, ValueError):
        return None
    rows = []
    for b in data.get("benchmarks", []):
        name, unit = b["name"], b.get("time_unit", "ns")
        real_ms = b["real_time"] / {"ns": 1e6, "us": 1e3, "ms": 1, "s": 1e-3}[unit]
        extra, goal, ok = "", "", None
        if "cpu_ms" in b:
            extra = "cpu %.2f ms in %.0f ms" % (b["cpu_ms"], b.get("wall_ms", real_ms))
        elif "bytes_per_second" in b:
            extra = "%.1f MiB/s" % (b["bytes_per_second"] / (1 << 20))
        if name.startswith("coloured_screen"):
            goal, ok = "< 2 ms", real_ms < 2
        if name.startswith("idle_delay"):
            goal, ok = "no measurable CPU", b.get("cpu_ms", 99) < 5
        rows.append({"name": name, "time": "%.3g %s" % (b["real_time"], unit), "extra": extra,
                     "goal": goal, "ok": ok})
    return rows


def verdict(ok):
    return "" if ok is None else ("ok" if ok else "MISSED")


def print_text(channels, results, micro, failures):
    widths = (26, 18, 14, 20, 7)
    for ch in channels:
        if ch not in results:
            print("\n[%s] no results" % ch)
            continue
        data, rows = results[ch]
        print("\n[%s]  load %s" % (ch, " ".join("%.1f" % x for x in data.get("load_before", []))))
        print("  ".join(h.ljust(w) for h, w in zip(("figure", "door", "cat (limit)", "goal", ""), widths)))
        for r in rows:
            cells = (r["name"], r["door"], r["cat"], r["goal"], verdict(r["ok"]))
            print("  ".join(str(c).ljust(w) for c, w in zip(cells, widths)))
    if micro:
        print("\n[in-process]")
        for r in micro:
            print("  %-28s %-12s %-28s %s %s" % (r["name"], r["time"], r["extra"], r["goal"], verdict(r["ok"])))
    for f in failures:
        print("FAILED " + f)


def pair(door, cat):
    """door / cat, with the unit once when both share it."""
    if not cat:
        return door
    door_value, _, door_unit = door.partition(" ")
    cat_value, _, cat_unit = cat.partition(" ")
    if door_unit == cat_unit:
        return "%s / %s %s" % (door_value, cat_value, cat_unit)
    return "%s / %s" % (door, cat)


def goal_text(goals, shown):
    """The goal of a figure; where channels differ, each group of channels with its own."""
    if len(set(goals.values())) == 1:
        return next(iter(goals.values()))
    groups = {}
    for ch in shown:
        if ch in goals:
            groups.setdefault(goals[ch] or "none", []).append(ch)
    return "; ".join("%s: %s" % (", ".join(chs), goal) for goal, chs in groups.items())


def markdown(channels, results, micro):
    """The figures table: one column per channel, door / cat where cat was measured."""
    shown = [ch for ch in channels if ch in results]
    names, goals, cells = [], {}, {}
    for ch in shown:
        for r in results[ch][1]:
            if r["name"] not in goals:
                names.append(r["name"])
                goals[r["name"]] = {}
            goals[r["name"]][ch] = r["goal"]
            cells[r["name"], ch] = pair(r["door"], r["cat"]) + (" **missed**" if r["ok"] is False else "")
    lines = []
    if shown:
        first = results[shown[0]][0]
        loads = [results[ch][0].get("load_before", [0])[0] for ch in shown]
        lines.append("Run of %s on %d cores (load %.1f-%.1f), medians; door / cat where the"
                     " cat through the same line was measured."
                     % (first.get("time", "?"), first.get("ncpu", 0), min(loads), max(loads)))
        lines.append("")
        lines.append("| figure | " + " | ".join(shown) + " | goal |")
        lines.append("|---|" + "---|" * len(shown) + "---|")
        for name in names:
            lines.append("| %s | %s | %s |" % (name, " | ".join(cells.get((name, ch), "-") for ch in shown),
                                               goal_text(goals[name], shown)))
    if micro:
        lines += ["", "| in-process (`micro_bench`) | time | | goal |", "|---|---|---|---|"]
        for r in micro:
            goal = r["goal"] + (": " + verdict(r["ok"]) if r["ok"] is not None else "")
            lines.append("| %s | %s | %s | %s |" % (r["name"], r["time"], r["extra"], goal))
    return "\n".join(lines) + "\n"


def put_in_readme(path, table):
    with open(path) as f:
        text = f.read()
    begin, end = text.find(BEGIN_MARK), text.find(END_MARK)
    if begin < 0 or end < begin:
        sys.exit("%s has no figures marks (%s ... %s)" % (path, BEGIN_MARK, END_MARK))
    text = text[:begin + len(BEGIN_MARK)] + "\n" + table + text[end:]
    with open(path + ".new", "w") as f:
        f.write(text)
    os.replace(path + ".new", path)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--markdown", help="write the Markdown table to this file")
    ap.add_argument("--readme", help="put the Markdown table into this README between its marks")
    ap.add_argument("results")
    ap.add_argument("channels", nargs="+")
    opts = ap.parse_args()

    results, failures = {}, []
    for ch in opts.channels:
        path = os.path.join(opts.results, ch + ".json")
        try:
            with open(path) as f:
                data = json.load(f)
        except (OSError, ValueError) as e:
            failures.append("%s: no results (%s)" % (ch, e))
            continue
        rows, failed = channel_figures(ch, data)
        colour = colour_run(opts.results, ch)
        if colour is not None:
            rows += colour_figures(*colour)
        results[ch] = (data, rows)
        failures += failed
    utf8_goals(results)
    micro = micro_rows(os.path.join(opts.results, "micro.json"))
    if not micro:
        failures.append("in-process: no figures in micro.json")

    print_text(opts.channels, results, micro, failures)
    table = markdown(opts.channels, results, micro)
    if opts.markdown:
        with open(opts.markdown, "w") as f:
            f.write(table)
    if opts.readme:
        if failures:
            print("%s left as it was: the run has failed measurements" % opts.readme)
        else:
            put_in_readme(opts.readme, table)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
