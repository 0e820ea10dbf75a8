#!/usr/bin/env bash
# The main job: builds the suite and runs it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/bootstrap.sh
exec scripts/run-main.sh "$@"
