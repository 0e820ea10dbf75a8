#!/usr/bin/env bash
# Builds everything and runs every test, then each fuzz target briefly over its corpus.
set -euo pipefail
cd "$(dirname "$0")"
start=$SECONDS
scripts/bootstrap.sh --fuzz
scripts/services.sh
# The private cupsd started by the services is stopped by its pid however the run ends.
trap 'bash scripts/services.d/cups.sh stop' EXIT
[ -S /tmp/vantrel-cups/cups.sock ] && export CUPS_SERVER=/tmp/vantrel-cups/cups.sock
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 600
scripts/run-tsan.sh
scripts/run-fuzzers.sh build-fuzz 10
echo "test.sh: done in $((SECONDS - start)) s"
