#!/usr/bin/env bash
# Runs each built fuzz target over its corpus for a bounded time, one target per core at a time; a crash
# fails the run. Usage: scripts/run-fuzzers.sh [BUILD [SECONDS]]   (the fuzz targets are in BUILD/fuzz)
set -euo pipefail
dir=${1:-build-asan}; seconds=${2:-10}
cd "$(dirname "$0")/.."
# Full stacks at allocation, so a leak inside a Debian library is told from one of ours (see the suppressions).
export ASAN_OPTIONS="fast_unwind_on_malloc=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
targets=()
for bin in "$dir"/fuzz/fuzz_*; do [ -x "$bin" ] && targets+=("$bin"); done
((${#targets[@]})) || { echo "run-fuzzers: no fuzz targets in $dir/fuzz" >&2; exit 1; }

# run_one BIN: one target over a copy of its corpus; on a crash, the end of its log.
run_one() {
  local bin=$1 name work corpus own=()
  name=$(basename "$bin"); corpus=fuzz/corpus/${name#fuzz_}
  work=$(mktemp -d); [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  # A target's own libFuzzer flags (tighter memory limits) come after the defaults and win.
  [ -f "fuzz/${name#fuzz_}/options" ] && read -ra own <"fuzz/${name#fuzz_}/options"
  if "$bin" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 "${own[@]}" "$work" 2>"$work.log"; then
    echo "== $name: ${seconds}s, no crash"
    rm -rf "$work" "$work.log"
  else
    echo "== $name FAILED"; tail -n 60 "$work.log"; rm -rf "$work" "$work.log"
    return 1
  fi
}
export -f run_one; export seconds
printf '%s\n' "${targets[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_one "$1"' _ {}
