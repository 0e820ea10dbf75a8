#!/usr/bin/env bash
# Runs each built fuzz target over its corpus for a bounded time; a crash fails the run.
set -euo pipefail
dir=${1:-build-fuzz}; seconds=${2:-10}
cd "$(dirname "$0")/.."
# Full stacks at allocation, so a leak inside a Debian library is told from one of ours (see the suppressions).
export ASAN_OPTIONS="fast_unwind_on_malloc=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
[ -d "$dir/fuzz" ] || { echo "run-fuzzers: no fuzz build"; exit 0; }
for bin in "$dir"/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin"); corpus=fuzz/corpus/${name#fuzz_}
  work=$(mktemp -d); [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  # A target's own libFuzzer flags (tighter memory limits) come after the defaults and win.
  own=(); [ -f "fuzz/${name#fuzz_}/options" ] && read -ra own <"fuzz/${name#fuzz_}/options"
  echo "== $name (${seconds}s)"
  "$bin" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 "${own[@]}" "$work" 2>"$work.log" \
    || { tail -n 60 "$work.log"; exit 1; }
  rm -rf "$work" "$work.log"
done
