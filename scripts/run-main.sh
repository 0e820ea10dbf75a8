#!/usr/bin/env bash
# The main job: the tools over their sample data, then the program with a sample task. Without a display
# the program runs under a virtual X server, a screenshot of its main window is saved and it is ended.
set -euo pipefail
cd "$(dirname "$0")/.."
for t in tools/*/run-sample.sh; do
  [ -f "$t" ] || continue
  echo "== $t"; bash "$t"
done

program=${VANTREL:-build/bin/vantrel}
task=vantrel/app/samples/sample.vnt
[ -x "$program" ] || { echo "run.sh: $program was not built" >&2; exit 1; }
if [ -n "${DISPLAY:-}" ]; then
  exec "$program" "$task"
fi

shot=${VANTREL_SCREENSHOT:-build/vantrel-main.png}
echo "== $program $task (virtual display; screenshot $shot)"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -u
  "$1" "$2" & pid=$!
  sleep 5
  kill -0 "$pid" 2>/dev/null || { wait "$pid"; echo "vantrel ended early with code $?" >&2; exit 1; }
  # A click into the layout view, Ctrl+A and the zoom box at 20%: the sheets with a selection.
  xdotool mousemove 760 420 click 1 key ctrl+a && sleep 0.5
  xdotool mousemove 297 34 click 1 sleep 0.5 key Up Up Return && sleep 1
  import -window root "$3"
  kill "$pid"; wait "$pid" || true
' run-main "$program" "$task" "$shot"
echo "run.sh: screenshot saved as $shot"
