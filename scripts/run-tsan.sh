#!/usr/bin/env bash
# Builds the thread tests (vantrel_test ... TSAN) under ThreadSanitizer in build-tsan and runs them;
# any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache} CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_SANITIZE=thread "${launcher[@]}" >/dev/null
cmake --build build-tsan -j "$(nproc)" --target tsan_tests
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1"
QT_QPA_PLATFORM=offscreen ctest --test-dir build-tsan -L tsan --output-on-failure --repeat until-fail:3
