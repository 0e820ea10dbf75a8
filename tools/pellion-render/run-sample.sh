#!/usr/bin/env bash
# Renders the OSD sample sheet (written in GBK with iconv, as the Windows writer did) to a PNG image.
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${PELLION_RENDER:-build/bin/pellion-render}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
iconv -f UTF-8 -t GBK tools/osd-dump/samples/sheet.osd.utf8 > "$work/sheet.osd"
"$bin" --size 1200x850 "$work/sheet.osd" "${PELLION_RENDER_OUT:-$work/sheet.png}"
