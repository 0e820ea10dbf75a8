#!/usr/bin/env bash
# Runs the object store's concurrency test (readers while one thread appends) under ThreadSanitizer.
# Builds only that test in its own folder; any report fails the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
build="${1:-$root/build-tsan}"
cd "$root"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
  -DVANTREL_ONLY="vantrel" -DVANTREL_SANITIZE=thread >/dev/null
cmake --build "$build" --target platform_framework_store_threads
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1"
export QT_QPA_PLATFORM=offscreen
# Private XDG folders as the test main gives them; several rounds to give interleavings a chance.
"$build/bin/platform_framework_store_threads" --gtest_repeat=5
