#!/usr/bin/env bash
# Builds the thread tests (vantrel_test ... TSAN) under ThreadSanitizer in build-tsan and runs them;
# any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-env.sh
# GCC's ThreadSanitizer: clang 14's runtime fails its own check in a child started while threads run.
cmake -S . -B build-tsan -G Ninja "${light_debug[@]}" -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DVANTREL_SANITIZE=thread "${launcher[@]}" >/dev/null
timed "thread build" cmake --build build-tsan -j "$(nproc)" --target tsan_tests
# The engine's batch opens DWG drawings through the converter beside the programs.
install_dwg_package build-tsan
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan-suppressions.txt"
export QT_QPA_PLATFORM=offscreen
timed "thread tests" ctest --test-dir build-tsan -L tsan --output-on-failure --repeat until-fail:3
