#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the fuzz targets with clang (build-fuzz/) and runs each one for
# SECONDS (default 30) from its corpus, which grows run after run under
# build-fuzz/corpus/<target>. Crashes, leaks and time-outs are kept as
# build-fuzz/artifacts/<target>-*; the script fails when there is one.
#   fuzz/run.sh 20                 # the short CI run
#   fuzz/run.sh 600 display_file   # one target, ten minutes
set -e
seconds="${1:-30}"
shift 2>/dev/null || true
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD:-$top/build-fuzz}"
jobs=$(nproc 2>/dev/null || echo 2)

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DDOOR_FUZZ=ON -DDOOR_TESTS=OFF \
  -DDOOR_BENCH=OFF -DDOOR_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if ! cmake --build "$build" -j "$jobs" >"$build/fuzz-build.log" 2>&1; then
  cat "$build/fuzz-build.log"
  exit 1
fi

targets="$*"
[ -n "$targets" ] || targets="pcboard_dat pcboard_sys users expand_macros line_editor ansi
  display_file xlat file_area score_file telnet_line drop_file caller_keys command_line door_settings
  terminal_type"
corpus="$build/corpus"
artifacts="$build/artifacts"
mkdir -p "$corpus" "$artifacts"
"$build/fuzz/make_corpus" "$corpus" "$top/sample"

failed=""
for t in $targets; do
  mkdir -p "$corpus/$t"
  # A scratch directory per target: the targets write their files there.
  work=$(mktemp -d)
  if (cd "$work" && "$build/fuzz/fuzz_$t" "$corpus/$t" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 \
        -artifact_prefix="$artifacts/$t-" >"$work/log" 2>&1); then
    printf '%-14s %s\n' "$t" "$(grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$work/log" | tail -1)"
  else
    printf '%-14s FAILED\n' "$t"
    tail -40 "$work/log"
    failed="$failed $t"
  fi
  rm -rf "$work"
done
if [ -n "$failed" ]; then
  echo "fuzz targets that failed:$failed (inputs in $artifacts)"
  exit 1
fi
