#!/usr/bin/env bash
# PostgreSQL for Ordrane's database tests: a private cluster in /tmp/vantrel-pg, listening on 127.0.0.1
# port 55432 (sockets in /tmp/vantrel-pg/run), database vantrel_test owned by role vantrel_test with the
# password vantrel_test (a throw-away test account). Idempotent: a running server is left as it is.
#   scripts/services.d/postgres.sh stop      stops the server (test.sh does at its end);
#   scripts/services.d/postgres.sh running   exits 0 when the server runs.
# Outside CI a server that cannot start costs the PostgreSQL cases only (they skip, saying why); in CI (CI set)
# it fails the run with a message naming PostgreSQL.
set -euo pipefail
root=/tmp/vantrel-pg
port=55432

skip() {
  if [ -n "${CI:-}" ]; then
    echo "postgres.sh: the PostgreSQL test server cannot start: $*" >&2
    exit 1
  fi
  echo "postgres.sh: $*; database tests against PostgreSQL will be skipped"
  exit 0
}

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
as_pg=(runuser -u postgres --)
[ "$(id -u)" = 0 ] || as_pg=(sudo -u postgres --)
running() { [ -n "$bin" ] && [ -f "$root/data/PG_VERSION" ] && "${as_pg[@]}" "$bin/pg_ctl" -D "$root/data" status >/dev/null 2>&1; }

case "${1:-start}" in
  running) running; exit ;;
  stop)
    if running; then "${as_pg[@]}" "$bin/pg_ctl" -D "$root/data" -m fast -w -t 60 stop >/dev/null; fi
    exit 0 ;;
esac

if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
  skip "PostgreSQL is not installed"
fi
trap 'skip "setting up the server failed (line $LINENO; log $root/server.log)"' ERR

mkdir -p "$root/run"
chown postgres:postgres "$root" "$root/run"
chmod 755 "$root/run"
chmod 711 "$root"   # the socket folder below must be reachable by test processes

if [ ! -f "$root/data/PG_VERSION" ]; then
  "${as_pg[@]}" "$bin/initdb" -D "$root/data" -U postgres --auth-local=trust --auth-host=scram-sha-256 \
    -E UTF8 --locale=C.UTF-8 >/dev/null
fi
if ! running; then
  "${as_pg[@]}" "$bin/pg_ctl" -D "$root/data" -l "$root/server.log" -w -t 60 \
    -o "-c listen_addresses=127.0.0.1 -p $port -k $root/run -c fsync=off -c max_connections=200" start >/dev/null
fi
psql_pg=("${as_pg[@]}" "$bin/psql" -h "$root/run" -p "$port" -U postgres -v ON_ERROR_STOP=1 -qtA)
if [ "$("${psql_pg[@]}" -d postgres -c "select 1 from pg_roles where rolname = 'vantrel_test'")" != 1 ]; then
  "${psql_pg[@]}" -d postgres -c "create role vantrel_test login password 'vantrel_test'"
fi
if [ "$("${psql_pg[@]}" -d postgres -c "select 1 from pg_database where datname = 'vantrel_test'")" != 1 ]; then
  "${psql_pg[@]}" -d postgres -c "create database vantrel_test owner vantrel_test"
fi
echo "postgres.sh: PostgreSQL listening on 127.0.0.1:$port"
