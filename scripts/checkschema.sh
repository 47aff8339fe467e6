#!/usr/bin/env bash
# Quick check that sql/schema.sql (and the seed) loads into a fresh database, twice, and that every
# table comes out InnoDB with Turkish collation. Uses the test server of /tmp/devenv.sh or of ./test
# (ARVELON_TEST_DB_HOST/PORT/USER/PASSWORD); the scratch database is dropped afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
host=${ARVELON_TEST_DB_HOST:-127.0.0.1}; port=${ARVELON_TEST_DB_PORT:?set ARVELON_TEST_DB_PORT}
user=${ARVELON_TEST_DB_USER:-root}; pass=${ARVELON_TEST_DB_PASSWORD:-}
db="schemacheck_$$"
sqlc() { mariadb --no-defaults -h"$host" -P"$port" -u"$user" ${pass:+-p"$pass"} "$@"; }
trap 'sqlc -e "DROP DATABASE IF EXISTS \`$db\`" >/dev/null 2>&1 || true' EXIT
sqlc -e "CREATE DATABASE \`$db\` CHARACTER SET utf8mb4 COLLATE utf8mb4_turkish_ci"
sqlc "$db" < sql/schema.sql
sqlc "$db" < sql/schema.sql          # a second run on an existing period must do no harm
sqlc "$db" < sql/seed.sql
tables=$(sqlc -N "$db" -e "SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA='$db'")
odd=$(sqlc -N "$db" -e "SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA='$db'
       AND (ENGINE<>'InnoDB' OR TABLE_COLLATION<>'utf8mb4_turkish_ci')")
nodefault=$(sqlc -N "$db" -e "SELECT CONCAT(TABLE_NAME,'.',COLUMN_NAME) FROM information_schema.COLUMNS
       WHERE TABLE_SCHEMA='$db' AND COLUMN_DEFAULT IS NULL AND IS_NULLABLE='NO' AND EXTRA NOT LIKE '%auto_increment%'
       AND COLUMN_KEY<>'PRI'")
# A non-unique index whose columns open another index of its table only costs writes.
redundant=$(sqlc -N "$db" -e "SELECT CONCAT(a.TABLE_NAME,'.',a.INDEX_NAME,' (prefix of ',b.INDEX_NAME,')')
       FROM (SELECT TABLE_NAME, INDEX_NAME, NON_UNIQUE, GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX) AS cols
             FROM information_schema.STATISTICS WHERE TABLE_SCHEMA='$db' GROUP BY TABLE_NAME, INDEX_NAME, NON_UNIQUE) a
       JOIN (SELECT TABLE_NAME, INDEX_NAME, GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX) AS cols
             FROM information_schema.STATISTICS WHERE TABLE_SCHEMA='$db' GROUP BY TABLE_NAME, INDEX_NAME) b
         ON a.TABLE_NAME = b.TABLE_NAME AND a.INDEX_NAME <> b.INDEX_NAME AND a.NON_UNIQUE = 1
        AND (b.cols = a.cols OR b.cols LIKE CONCAT(a.cols, ',%'))")
echo "schema loaded: $tables tables"
[ -z "$odd" ] || { echo "not InnoDB/utf8mb4_turkish_ci: $odd" >&2; exit 1; }
[ -z "$redundant" ] || { echo "indexes that another index makes redundant: $redundant" >&2; exit 1; }
[ -z "$nodefault" ] || { echo "NOT NULL columns without a default: $nodefault" >&2; exit 1; }
echo "schema check passed"
