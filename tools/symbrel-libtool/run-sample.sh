#!/usr/bin/env bash
# Unpacks the template library that the build packed and lists its templates: id, type and sub-name.
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${SYMBREL_LIBTOOL:-build/bin/symbrel-libtool}
library=${SYMBREL_LIBRARY:-build/lib/Ov0ff32.lib}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" unpack "$library" "$work/templates.txt"
awk -F: '/^id:/ { id = $2 } /^type:/ { type = $2 } /^sub:/ { print id "\t" type " " $2 }' "$work/templates.txt"
