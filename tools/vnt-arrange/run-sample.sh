#!/usr/bin/env bash
# Lays the sample list out on a 914 mm roll and on A3 sheets into a temporary folder and lists the sheets.
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${VNT_ARRANGE:-build/bin/vnt-arrange}
out=$(mktemp -d "${TMPDIR:-/tmp}/vnt-arrange.XXXXXX")
"$bin" --roll 914 --sheet 297x420 tools/vnt-arrange/samples/drawings.txt "$out"
echo "sheets written to $out"
