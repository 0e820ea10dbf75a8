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
# The program is started by a private session bus from the service file -Register writes into a private data
# folder, opens the task on a client's call and ends on its Quit.
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
XDG_DATA_HOME=$data QT_QPA_PLATFORM=offscreen "$program" -Register
echo "== $program $task over the session bus (virtual display; screenshot $shot)"
# The driver finds the widgets it clicks through the accessibility bus, which the program joins when asked to.
XDG_DATA_HOME=$data QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- bash -c '
  set -eu
  # The task opened, its sheets selected (a click into the layout view, Ctrl+A) and shown at 20%: "shown".
  coproc DRIVER { /usr/bin/python3 scripts/drive-vantrel.py "$(realpath "$1")"; }
  for answer in 1 2 3 4; do
    read -r line <&"${DRIVER[0]}" || { echo "the program could not be driven" >&2; exit 1; }
    echo "$line"
    case $line in pid:*) pid=${line#pid: } ;; esac
  done
  [ "$line" = shown ] || { kill "$pid"; exit 1; }
  sleep 1
  import -window root "$2"
  echo quit >&"${DRIVER[1]}"
  read -r line <&"${DRIVER[0]}"; echo "$line"
  [ "$line" = "Quit: True" ] || { kill "$pid"; exit 1; }
  for i in $(seq 100); do kill -0 "$pid" 2>/dev/null || exit 0; sleep 0.2; done
  echo "vantrel did not end after Quit" >&2; kill "$pid"; exit 1
' run-main "$task" "$shot"
echo "run.sh: screenshot saved as $shot"
