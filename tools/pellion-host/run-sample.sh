#!/usr/bin/env bash
# Opens the sample process document in the host program with toolbar and structure tree and saves a
# screenshot (the sample is written in GBK with iconv, as the Windows writer did).
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${PELLION_HOST:-build/bin/pellion-host}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
iconv -f UTF-8 -t GBK tools/pellion-host/samples/cards.osd.utf8 > "$work/cards.osd"
# The screenshot is grabbed from the window itself, so no display is needed.
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bin" --toolbar --tree --screenshot "${PELLION_HOST_OUT:-$work/host.png}" "$work/cards.osd"
