#!/usr/bin/env bash
# Dumps the sample task file: a catalog, the trailer, a scale list and two drawing windows. Its lists also
# name objects the sample leaves out; those show as "-".
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${VNT_DUMP:-build/bin/vnt-dump}
"$bin" tools/vnt-dump/samples/task.vnt
