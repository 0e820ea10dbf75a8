#!/usr/bin/env bash
# Builds everything and runs every test, then each fuzz target briefly over its corpus.
set -euo pipefail
cd "$(dirname "$0")"
start=$SECONDS
scripts/bootstrap.sh --fuzz
scripts/services.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 600
scripts/run-tsan.sh
scripts/run-fuzzers.sh build-fuzz 10
echo "test.sh: done in $((SECONDS - start)) s"
