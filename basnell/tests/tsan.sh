#!/usr/bin/env bash
# Builds Basnell's worker-thread tests with ThreadSanitizer in their own build folder and runs them; any race
# report fails the run. Only what the test executable needs is built.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build-tsan-basnell
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
  -DVANTREL_ONLY="basnell" -DVANTREL_SANITIZE=thread >/dev/null
cmake --build "$build" -j "${VANTREL_JOBS:-2}" --target basnell_thread_tests
QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}" \
  "$build/bin/basnell_thread_tests"
