#!/usr/bin/env bash
# Quick check that sql/schema.sql (and the seed) loads into a fresh database, twice (the second run
# rebuilding no index), and that every table comes out InnoDB with Turkish collation, and that a column copying another is as wide as it. Uses the test server of /tmp/devenv.sh or of ./test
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
# The storage engine's ids of the period's indexes: a rebuilt index gets a new one.
index_ids() { sqlc -N -e "SELECT GROUP_CONCAT(CONCAT(t.NAME, ' ', i.NAME, ' ', i.INDEX_ID) ORDER BY t.NAME, i.NAME)
       FROM information_schema.INNODB_SYS_INDEXES i JOIN information_schema.INNODB_SYS_TABLES t ON t.TABLE_ID = i.TABLE_ID
       WHERE t.NAME LIKE '$db/%'"; }
ids=$(index_ids)
sqlc "$db" < sql/schema.sql          # a second run on an existing period must do no harm
[ "$(index_ids)" = "$ids" ] || { echo "a second run of sql/schema.sql rebuilt indexes" >&2; exit 1; }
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
# A column that copies another is at least as wide as its source, so whatever the source holds can be
# copied. Same-named copies: every column of that name in any table against its source table; other
# copies are listed as copy table, copy column, source table, source column.
narrow=$(sqlc -N "$db" -e "
  WITH src (name, tbl) AS (VALUES ('HESAP_KODU', 'hesapkart'), ('HESAP_ADI', 'hesapkart'),
                                  ('STOK_KODU', 'stok'), ('MARKA', 'marka'), ('MODEL', 'model')),
       pairs (ct, cc, st, sc) AS (
         SELECT c.TABLE_NAME, c.COLUMN_NAME, src.tbl, src.name FROM information_schema.COLUMNS c
           JOIN src ON c.COLUMN_NAME = src.name AND c.TABLE_NAME <> src.tbl WHERE c.TABLE_SCHEMA = '$db'
         UNION ALL VALUES
           ('cektablo', 'CIRO_KODU', 'hesapkart', 'HESAP_KODU'), ('cektablo', 'CIRO_ADI', 'hesapkart', 'HESAP_ADI'),
           ('senettablo', 'CIRO_KODU', 'hesapkart', 'HESAP_KODU'), ('senettablo', 'CIRO_ADI', 'hesapkart', 'HESAP_ADI'),
           ('cektablo', 'CIRO_KODU', 'banka', 'BANKA_NO'), ('cektablo', 'CIRO_ADI', 'banka', 'BANKA_ADI'),
           ('senettablo', 'CIRO_KODU', 'banka', 'BANKA_NO'), ('senettablo', 'CIRO_ADI', 'banka', 'BANKA_ADI'),
           ('fatura_ust', 'VDAIRE', 'hesapkart', 'VDAIRE'), ('fatura_ust', 'VNO', 'hesapkart', 'VNO'),
           ('fatura_ust', 'ADRES', 'hesapkart', 'ADRES'), ('fatura_ust', 'POSTAKODU', 'hesapkart', 'POSTAKODU'))
  SELECT CONCAT(p.ct, '.', p.cc, ' (', c.CHARACTER_MAXIMUM_LENGTH, ') < ', p.st, '.', p.sc, ' (',
                s.CHARACTER_MAXIMUM_LENGTH, ')')
  FROM pairs p
  JOIN information_schema.COLUMNS c ON c.TABLE_SCHEMA = '$db' AND c.TABLE_NAME = p.ct AND c.COLUMN_NAME = p.cc
  JOIN information_schema.COLUMNS s ON s.TABLE_SCHEMA = '$db' AND s.TABLE_NAME = p.st AND s.COLUMN_NAME = p.sc
  WHERE c.CHARACTER_MAXIMUM_LENGTH < s.CHARACTER_MAXIMUM_LENGTH")
# Every listed copy must exist: a renamed column would otherwise drop out of the check unseen.
missing=$(sqlc -N "$db" -e "
  WITH v (t, c) AS (VALUES ('cektablo', 'CIRO_ADI'), ('senettablo', 'CIRO_ADI'), ('cektablo', 'CIRO_KODU'),
      ('senettablo', 'CIRO_KODU'), ('fatura_ust', 'VDAIRE'), ('fatura_ust', 'ADRES'), ('fatura_ust', 'POSTAKODU'),
      ('hesapkart', 'HESAP_ADI'), ('banka', 'BANKA_ADI'))
  SELECT CONCAT(v.t, '.', v.c) FROM v WHERE NOT EXISTS (SELECT 1 FROM information_schema.COLUMNS x
                    WHERE x.TABLE_SCHEMA = '$db' AND x.TABLE_NAME = v.t AND x.COLUMN_NAME = v.c)")
echo "schema loaded: $tables tables"
[ -z "$narrow" ] || { echo "copies narrower than their source: $narrow" >&2; exit 1; }
[ -z "$missing" ] || { echo "columns the copy check names are missing: $missing" >&2; exit 1; }
[ -z "$odd" ] || { echo "not InnoDB/utf8mb4_turkish_ci: $odd" >&2; exit 1; }
[ -z "$redundant" ] || { echo "indexes that another index makes redundant: $redundant" >&2; exit 1; }
[ -z "$nodefault" ] || { echo "NOT NULL columns without a default: $nodefault" >&2; exit 1; }
echo "schema check passed"
