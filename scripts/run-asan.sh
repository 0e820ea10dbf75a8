#!/usr/bin/env bash
# Builds the tests of the folders that read outside bytes under AddressSanitizer and UndefinedBehaviorSanitizer
# in build-asan and runs them; any report (a leak included) fails the run. The same clang build carries
# libFuzzer's coverage and builds the fuzz targets (scripts/run-fuzzers.sh runs them), so each source is
# compiled once for both.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-env.sh
# The XML reader and the stored objects' XML; the drawing kit, the program's readers and the OSD reader; the package, compound-file, symbol and
# process-planning libraries; the task file (vantrel/core); the browse dialog's sort of names the natural
# order calls each before the other; the walker, which triggers everything a person can in the program.
tests=(platform_xml_tests platform_framework_tests platform_drawkit_tests platform_plugins_tests platform_osd_tests
       symbrel_tests bundrel_tests storvel_tests
       basnell_tests ordrane_tests vantrel_core_tests vantrel_filedialogs_tests vantrel_walker_tests)
# Only the top-level folders of those tests and of the fuzz targets are configured (the platform folders
# always are), with tools/ for the symbol library files the symbol tests load.
cmake -S . -B build-asan -G Ninja "${light_debug[@]}" "${clang[@]}" \
  -DVANTREL_SANITIZE=address,undefined -DVANTREL_FUZZ=ON \
  -DVANTREL_ONLY="symbrel;bundrel;storvel;basnell;ordrane;tessmor;pellion;vantrel;tools;fuzz" "${launcher[@]}" >/dev/null
# Set before the build too: test discovery runs each test executable.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:fast_unwind_on_malloc=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan-suppressions.txt"
# symbrel-render: the symbol tests' record check runs it.
timed "address and undefined-behaviour build" cmake --build build-asan -j "$(nproc)" --target "${tests[@]}" symbrel-render fuzzers
# The readers' tests open DWG drawings through the converter beside the programs.
install_dwg_package build-asan
labels=$(IFS='|'; echo "${tests[*]}")
export QT_QPA_PLATFORM=offscreen
timed "address and undefined-behaviour tests" ctest --test-dir build-asan -L "^($labels)\$" --output-on-failure -j "$(nproc)" --timeout 900
