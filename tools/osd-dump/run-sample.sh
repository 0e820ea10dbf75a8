#!/usr/bin/env bash
# Dumps the sample sheet drawing: the UTF-8 sample is written in GBK with iconv, as the Windows writer did.
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${OSD_DUMP:-build/bin/osd-dump}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
iconv -f UTF-8 -t GBK tools/osd-dump/samples/sheet.osd.utf8 > "$work/sheet.osd"
"$bin" "$work/sheet.osd"
