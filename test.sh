#!/usr/bin/env bash
# Builds everything and runs every test, the two sanitizer passes, then each fuzz target briefly over its corpus.
set -euo pipefail
cd "$(dirname "$0")"
start=$SECONDS
source scripts/build-env.sh
timed "main build" scripts/bootstrap.sh
# The servers this run starts are stopped by the scripts that started them however the run ends; one that
# was already running (a developer's) is left as it is.
started=()
for s in scripts/services.d/*.sh; do bash "$s" running || started+=("$s"); done
trap 'for s in "${started[@]}"; do bash "$s" stop; done' EXIT
scripts/services.sh
[ -S /tmp/vantrel-cups/cups.sock ] && export CUPS_SERVER=/tmp/vantrel-cups/cups.sock
export QT_QPA_PLATFORM=offscreen
timed tests ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 600
scripts/run-asan.sh
scripts/run-tsan.sh
timed "fuzz targets" scripts/run-fuzzers.sh build-asan 10
echo "test.sh: done in $((SECONDS - start)) s"
