#!/usr/bin/env bash
# Probes the sample drawings: frames of a DXF file with a Chinese title block and parts list, and a plot file.
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${VNT_PROBE:-build/bin/vnt-probe}
samples=tools/vnt-probe/samples
"$bin" --config "$samples/title-block.xml" "$samples/title-cn.dxf" "$samples/two-frames.dxf" "$samples/sample.plt"
