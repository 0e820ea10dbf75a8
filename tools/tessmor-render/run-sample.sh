#!/usr/bin/env bash
# Renders the sample drawing through Tessmor on a dark and on a light screen, and prints it to a PDF page.
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${TESSMOR_RENDER:-build/bin/tessmor-render}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sample=tools/tessmor-render/samples/sample.dxf
"$bin" --background 000000 --size 800x400 "$sample" "$work/dark.png"
"$bin" --background FFFFFF --size 800x400 --plot-generation "$sample" "$work/light.png"
"$bin" --pdf --dpi 300 "$sample" "$work/sheet.pdf"
ls -l "$work"
