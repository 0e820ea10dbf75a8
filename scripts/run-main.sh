#!/usr/bin/env bash
# Until the program starts, the main job runs the tools that exist over their sample data.
set -euo pipefail
cd "$(dirname "$0")/.."
ran=0
for t in tools/*/run-sample.sh; do
  [ -f "$t" ] || continue
  echo "== $t"; bash "$t"; ran=1
done
[ "$ran" = 1 ] || echo "run.sh: built; no tools to run yet"
