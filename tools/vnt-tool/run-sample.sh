#!/usr/bin/env bash
# The headless task road on the bundled sample drawings: a task made of the DXF samples (a folder among
# them) and a PDF written with QPdfWriter is saved, dumped, arranged into an SVG and published as PDF and plot
# files, all in a temporary folder.
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${VNT_TOOL:-build/bin/vnt-tool}
pdf_bin=${VNT_SAMPLE_PDF:-build/bin/vnt-sample-pdf}
out=$(mktemp -d "${TMPDIR:-/tmp}/vnt-tool.XXXXXX")
# The road uses its own settings, not the user's.
mkdir -m 700 "$out/run"
export XDG_CONFIG_HOME="$out/config" XDG_DATA_HOME="$out/data" XDG_RUNTIME_DIR="$out/run" \
  XDG_DOCUMENTS_DIR="$out/documents" QT_QPA_PLATFORM=offscreen
samples=tools/vnt-tool/samples
"$pdf_bin" "$out/sheets.pdf"
"$bin" new --add "$samples/assembly.dxf" "$samples/parts/" "$out/sheets.pdf" --save "$out/task.vnt"
"$bin" dump "$out/task.vnt"
"$bin" arrange "$out/task.vnt" --svg "$out/sheets.svg"
"$bin" export "$out/task.vnt" --pdf --out "$out/pdf"
"$bin" export "$out/task.vnt" --plt --out "$out/plt"
ls "$out/pdf" "$out/plt"
echo "task, PDF, arrangement, PDF and plot output written to $out"
