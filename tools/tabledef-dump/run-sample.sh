#!/usr/bin/env bash
# Dumps the table definitions of the test seed: a SQLite database built with sqlite3 from the schema steps,
# seed.sql and definitions.sql of ordrane's tests.
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${TABLEDEF_DUMP:-build/bin/tabledef-dump}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for sql in ordrane/ado/schema/V*__*.sql ordrane/tests/fixtures/db/seed.sql ordrane/tests/fixtures/db/definitions.sql; do
  sqlite3 -bail "$work/capp.db" < "$sql"
done
"$bin" "$work/capp.db"
