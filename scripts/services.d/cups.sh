#!/usr/bin/env bash
# CUPS for the printing tests: one private cupsd with its configuration, state, spool and logs in
# /tmp/vantrel-cups, reached only through the socket /tmp/vantrel-cups/cups.sock (clients set
# CUPS_SERVER to it; test.sh does). Two cups-pdf queues that print:
#   VantrelPDF         the cups-pdf PPD as it is (every imageable area equals its paper);
#   VantrelPDFMargins  a copy of that PPD whose A4 imageable area is "18 36 577 806";
# VantrelPDFMargins4, whose papers keep 10/15/5/20 mm (left, top, right, bottom) free;
# VantrelPDFA4A3, which has A4 and A3 paper only;
# and VantrelFails, the cups-pdf PPD on the backend vantrel-fail (installed into CUPS's backends), which
# fails every job: as CUPS does by default, the queue then stops with the job still pending.
# Both write their PDFs, named after the job title, into /tmp/vantrel-cups/pdf: cups-pdf reads its
# configuration only from /etc/cups, so the queues' device URI cups-pdf:/vantrel names the file of their
# own there, /etc/cups/cups-pdf-vantrel.conf (the system's cups-pdf.conf stays untouched).
# cupsd runs as root: the cups-pdf backend needs it. Idempotent: a running server is left as it is.
#   scripts/services.d/cups.sh stop      stops the server by its pid (test.sh does at its end);
#   scripts/services.d/cups.sh running   exits 0 when the server runs.
set -euo pipefail
export PATH=$PATH:/usr/sbin:/sbin   # cupsd and lpadmin live there
root=/tmp/vantrel-cups
pidfile=$root/cupsd.pid
sock=$root/cups.sock
pdfconf=/etc/cups/cups-pdf-vantrel.conf
# The PPD without options: with options, its defaults override the configuration file.
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd

# Our cupsd is alive under its recorded pid (a pid taken over by another program does not count).
running() { [ -f "$pidfile" ] && [ "$(cat "/proc/$(cat "$pidfile")/comm" 2>/dev/null)" = cupsd ]; }
# Outside CI a server that cannot be set up costs the queue tests only (they skip); in CI (CI set) it fails
# the run, since the tests that need it would fail anyway.
skip() {
  if [ -n "${CI:-}" ]; then
    echo "cups.sh: the CUPS test server cannot start: $*" >&2
    exit 1
  fi
  echo "cups.sh: $*; tests that need a CUPS queue will be skipped"
  exit 0
}

if [ "${1:-start}" = running ]; then
  running
  exit
fi
if [ "${1:-start}" = stop ]; then
  if running; then
    pid=$(cat "$pidfile")
    kill "$pid"
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  fi
  rm -f "$pidfile"
  exit 0
fi

if ! command -v cupsd >/dev/null || [ ! -f /usr/lib/cups/backend/cups-pdf ] || [ ! -f "$ppd" ]; then
  skip "cupsd or cups-pdf is not installed"
fi
if [ "$(id -u)" != 0 ]; then
  skip "not root (the cups-pdf backend needs a root cupsd)"
fi
# The failing printer: its backend reports every job failed (without arguments it offers no devices).
failing_queue() {
  local backend=/usr/lib/cups/backend/vantrel-fail
  printf '%s\n' '#!/bin/sh' '[ $# -eq 0 ] && exit 0' 'echo "ERROR: this test printer fails every job" >&2' \
    'exit 1' >"$backend"
  chmod 755 "$backend"
  lpstat -h "$sock" -p VantrelFails >/dev/null 2>&1 ||
    lpadmin -h "$sock" -p VantrelFails -E -v vantrel-fail:/ -P "$ppd" 2>/dev/null || skip "lpadmin failed"
}

# The queue of uneven margins, VantrelPDFMargins4: every paper of the cups-pdf PPD (custom sizes too) keeps
# 10 mm left, 15 mm top, 5 mm right and 20 mm bottom free (imageable areas "llx lly urx ury" in points).
uneven_margins_queue() {
  local out=$root/margins4.ppd
  awk -v l=28.35 -v t=42.52 -v r=14.17 -v b=56.69 '
    /^\*ImageableArea / && match($0, /"0 0 [0-9.]+ [0-9.]+"/) {
      split(substr($0, RSTART + 1, RLENGTH - 2), v, " ")
      $0 = substr($0, 1, RSTART - 1) sprintf("\"%.2f %.2f %.2f %.2f\"", l, b, v[3] - r, v[4] - t)
    }
    /^\*HWMargins:/ { $0 = sprintf("*HWMargins: %.2f %.2f %.2f %.2f", l, b, r, t) }
    { print }' "$ppd" >"$out"
  grep -q '^\*ImageableArea A4/A4: "28.35 56.69 580.83 799.48"' "$out" || skip "the cups-pdf PPD has no A4 area"
  lpstat -h "$sock" -p VantrelPDFMargins4 >/dev/null 2>&1 ||
    lpadmin -h "$sock" -p VantrelPDFMargins4 -E -v cups-pdf:/vantrel -P "$out" 2>/dev/null || skip "lpadmin failed"
}

# The queue of two papers, VantrelPDFA4A3: the cups-pdf PPD with A4 and A3 only and no custom sizes.
two_papers_queue() {
  local out=$root/a4a3.ppd
  awk '
    /^\*CustomPageSize/ { custom = 1 }
    custom { if (/^\*End/) custom = 0; next }
    /^\*(ParamCustomPageSize|MaxMediaWidth|MaxMediaHeight|NonUIOrderDependency:.*CustomPageSize)/ { next }
    /^\*VariablePaperSize/ { print "*VariablePaperSize: False"; next }
    /^\*(PageSize|PageRegion|ImageableArea|PaperDimension) / && !/^\*[A-Za-z]+ A[34]\// { next }
    { print }' "$ppd" >"$out"
  [ "$(grep -c '^\*PaperDimension ' "$out")" = 2 ] || skip "the cups-pdf PPD has no A4 and A3"
  lpstat -h "$sock" -p VantrelPDFA4A3 >/dev/null 2>&1 ||
    lpadmin -h "$sock" -p VantrelPDFA4A3 -E -v cups-pdf:/vantrel -P "$out" 2>/dev/null || skip "lpadmin failed"
}

if running; then
  failing_queue
  uneven_margins_queue
  two_papers_queue
  echo "cups.sh: cupsd already running on $sock"
  exit 0
fi

mkdir -p "$root"/{etc/ppd,state,cache,spool,log,pdf,cups-pdf-spool}
chmod 755 "$root" "$root/pdf"
mkdir -p "$root/spool/tmp"
chown root:lp "$root/spool" "$root/spool/tmp" "$root/cache"
chmod 710 "$root/spool"; chmod 1770 "$root/spool/tmp"; chmod 770 "$root/cache"
cat >"$root/etc/cups-files.conf" <<EOF
ServerRoot $root/etc
StateDir $root/state
CacheDir $root/cache
RequestRoot $root/spool
TempDir $root/spool/tmp
ErrorLog $root/log/error_log
AccessLog $root/log/access_log
PageLog $root/log/page_log
User lp
Group lp
SystemGroup root
EOF
cat >"$root/etc/cupsd.conf" <<EOF
LogLevel warn
MaxLogSize 0
Listen $sock
Browsing No
WebInterface No
DefaultAuthType None
PreserveJobHistory No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
cat >"$pdfconf" <<EOF
# Written by the Vantrel test services (scripts/services.d/cups.sh) for the queues of its private cupsd.
Out $root/pdf
Spool $root/cups-pdf-spool
Log $root/log
TitlePref 1
Label 0
Grp lp
EOF

rm -f "$sock" "$root"/log/*
setsid cupsd -f -c "$root/etc/cupsd.conf" -s "$root/etc/cups-files.conf" \
  </dev/null >"$root/log/cupsd.out" 2>&1 &
echo $! >"$pidfile"
for _ in $(seq 100); do
  [ -S "$sock" ] && lpstat -h "$sock" -r >/dev/null 2>&1 && break
  running || { cat "$root/log/cupsd.out" "$root/log/error_log" 2>/dev/null; skip "cupsd did not start"; }
  sleep 0.1
done

sed 's|^\*ImageableArea A4/A4: ".*"|*ImageableArea A4/A4: "18 36 577 806"|' "$ppd" >"$root/margins.ppd"
grep -q '^\*ImageableArea A4/A4: "18 36 577 806"' "$root/margins.ppd" || skip "the cups-pdf PPD has no A4 area"
# (lpadmin warns that printer drivers are deprecated: PPD queues are what cups-pdf offers.)
lpadmin -h "$sock" -p VantrelPDF -E -v cups-pdf:/vantrel -P "$ppd" 2>/dev/null || skip "lpadmin failed"
lpadmin -h "$sock" -p VantrelPDFMargins -E -v cups-pdf:/vantrel -P "$root/margins.ppd" 2>/dev/null ||
  skip "lpadmin failed"
failing_queue
uneven_margins_queue
two_papers_queue
echo "cups.sh: cupsd listening on $sock (CUPS_SERVER), queues VantrelPDF and VantrelPDFMargins into $root/pdf"
