#!/usr/bin/env bash
# PostgreSQL for Ordrane's database tests: a private cluster in /tmp/vantrel-pg, listening on 127.0.0.1
# port 55432 (sockets in /tmp/vantrel-pg/run), database vantrel_test owned by role vantrel_test with the
# password vantrel_test (a throw-away test account). Idempotent: a running server is left as it is.
# The server is left running at the end of a run (CI machines are discarded); stop it by hand with
#   runuser -u postgres -- /usr/lib/postgresql/15/bin/pg_ctl -D /tmp/vantrel-pg/data stop
set -euo pipefail
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
  echo "postgres.sh: PostgreSQL is not installed; database tests against it will be skipped"
  exit 0
fi
root=/tmp/vantrel-pg
port=55432
as_pg=(runuser -u postgres --)
[ "$(id -u)" = 0 ] || as_pg=(sudo -u postgres --)

mkdir -p "$root/run"
chown postgres:postgres "$root" "$root/run"
chmod 755 "$root/run"
chmod 711 "$root"   # the socket folder below must be reachable by test processes

if [ ! -f "$root/data/PG_VERSION" ]; then
  "${as_pg[@]}" "$bin/initdb" -D "$root/data" -U postgres --auth-local=trust --auth-host=scram-sha-256 \
    -E UTF8 --locale=C.UTF-8 >/dev/null
fi
if ! "${as_pg[@]}" "$bin/pg_ctl" -D "$root/data" status >/dev/null 2>&1; then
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
