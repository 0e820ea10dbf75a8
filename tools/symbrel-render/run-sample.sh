#!/usr/bin/env bash
# Renders every sample symbol (every authored template) to PNG with its records as JSON, into a new
# temporary folder that is kept for a person to look at.
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${SYMBREL_RENDER:-build/bin/symbrel-render}
out=${SYMBREL_RENDER_OUT:-$(mktemp -d -t symbrel-render.XXXXXX)}
"$bin" --batch tools/symbrel-render/samples.txt "$out"
"$bin" --angle 90 --png "$out/303-turned.png" --json "$out/303-turned.json" 303 7 0.02M A B-C
"$bin" --colour 0000C0 --png "$out/305-one-colour.png" 305 6 0.1 A B C D
echo "symbol pictures and records: $out"
