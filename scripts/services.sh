#!/usr/bin/env bash
# Starts the services tests talk to (a session's processes do not survive into CI).
# Each module that needs one adds its start-up here; every start is idempotent.
set -euo pipefail
cd "$(dirname "$0")/.."
for s in scripts/services.d/*.sh; do
  [ -f "$s" ] && bash "$s"
done
exit 0
