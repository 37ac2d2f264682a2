#!/bin/sh
# SPDX-License-Identifier: MIT
# The door's caller-side benchmark: start-up to first byte, idle CPU and
# wake-ups, display-file throughput, key-to-echo latency, Enter-to-prompt,
# peak memory and hang-up, each beside `cat` through the same kind of line
# (the practical limit), on a TCP socket (plain and telnet), a unix socket,
# a pty and a pipe. Then the door's own micro benchmarks and the idle-wait
# benchmark. Prints one table (bench/summarize.py) with the goals.
#
#   bench/run.sh                 # everything (about 15 minutes)
#   QUICK=1 bench/run.sh         # fewer repetitions (about 4 minutes)
#   CHANNELS="tcp pty" bench/run.sh
#
# The door runs with "?G" as its third parameter (no More prompts), so the
# throughput run is not stalled by a prompt nobody answers.
#
# The caller side is bench/doorbench.py; DOORBENCH names another copy.
set -e
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${BENCH_BUILD:-$top/build-bench}"
doorbench="${DOORBENCH:-$top/bench/doorbench.py}"
python="${PYTHON:-/usr/bin/python3}"
channels="${CHANNELS:-tcp telnet tcp-utf8 telnet-utf8 unix pty pipe}"
out="${BENCH_OUT:-$build/bench-results}"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"

if [ ! -f "$doorbench" ]; then
  echo "doorbench.py not found at $doorbench" >&2
  exit 2
fi

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOOR_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs" --target halvoric micro_bench >/dev/null
cmake -S "$top/tools" -B "$build/tools" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build/tools" >/dev/null

failed=0
rm -rf "$out"
mkdir -p "$out/template"
cp "$top"/sample/* "$out/template/"
# The second throughput file: a real PCBoard screen with @X codes on every
# line and macros, repeated to 1 MiB.
"$python" "$top/bench/make_colour_screen.py" "$out/colour.pcb"

if [ -n "$QUICK" ]; then
  reps="--runs 5 --idle-runs 1 --tp-runs 2 --keys 200 --hangup-runs 5"
else
  reps="--runs 12 --idle-runs 3 --tp-runs 5 --keys 600 --hangup-runs 5"
fi
# The coloured file is a few milliseconds a run, and on a shared machine one
# run in two or three comes out at half the speed of the others: its median
# is taken of seven runs even in a quick run.
colour_reps="--tp-runs 7"

for ch in $channels; do
  case "$ch" in
    tcp)     kind=tcp;     env='COMDEV=fd:{fd}';     extra="" ;;
    telnet)  kind=tcp;     env='COMDEV=telnet:{fd}'; extra="--telnet" ;;
    tcp-utf8)    kind=tcp; env='COMDEV=fd:{fd}';     extra=""; args="--charset utf8 " ;;
    telnet-utf8) kind=tcp; env='COMDEV=telnet:{fd}'; extra="--telnet"; args="--charset utf8 " ;;
    unix)    kind=unix;    env='COMDEV=fd:{fd}';     extra="" ;;
    pty)     kind=pty;     env='COMDEV=stdio';       extra="" ;;
    pipe)    kind=pipe;    env='COMDEV=stdio';       extra="" ;;
    ptypath) kind=ptypath; env='COMDEV={tty}';       extra="" ;;
    *) echo "unknown channel $ch" >&2; exit 2 ;;
  esac
  echo "== $ch" >&2
  : "${args:=}"
  # shellcheck disable=SC2086
  "$python" "$doorbench" --door "$build/halvoric ${args}HALVORIC.CNF {dropdir} ?G" \
    --copy-dir "$out/template" \
    --prepare "$top/bench/prepare_run.sh $build/tools/pcboard_files {dropdir} {file}" \
    --env "$env" --channel "$kind" $extra $reps \
    --ready 'Do You Need Instructions\?' --quit '' --before-file 'Y\r' \
    --next-prompt 'Continue\? <Y/n/r>' --line-lead r --restart-on "You're DEAD" \
    --json "$out/$ch.json" >"$out/$ch.txt" 2>&1 || {
      echo "doorbench failed on $ch (see $out/$ch.txt)" >&2
      failed=1
    }
  # shellcheck disable=SC2086
  "$python" "$doorbench" --door "$build/halvoric ${args}HALVORIC.CNF {dropdir} ?G" \
    --copy-dir "$out/template" \
    --prepare "$top/bench/prepare_run.sh $build/tools/pcboard_files {dropdir} {file}" \
    --env "$env" --channel "$kind" $extra $reps $colour_reps --tests throughput --big-file "$out/colour.pcb" \
    --ready 'Do You Need Instructions\?' --quit '' --before-file 'Y\r' \
    --json "$out/$ch-colour.json" >"$out/$ch-colour.txt" 2>&1 || {
      echo "doorbench failed on $ch with the coloured file (see $out/$ch-colour.txt)" >&2
      failed=1
    }
  args=""
done

"$build/bench/micro_bench" --benchmark_format=console --benchmark_out="$out/micro.json" \
  --benchmark_out_format=json >"$out/micro.txt" 2>&1 || {
    echo "micro_bench failed (see $out/micro.txt)" >&2
    failed=1
  }

# summarize.py fails the run too when a test reported an error or gave no figures.
# shellcheck disable=SC2086
"$python" "$top/bench/summarize.py" --markdown "$out/figures.md" \
  ${README:+--readme "$top/bench/README.md"} "$out" $channels || failed=1
exit $failed
