# Sourced by the period scripts (run from the source folder).
#   period_server HOST PORT ACCOUNT   defines sqlc, the mariadb client on the periods' server: with HOST
#                                     empty the private server of ./run (started if need be) as root over
#                                     its socket, otherwise HOST:PORT as ACCOUNT, whose password is asked
#                                     or taken from ARVELON_DB_ADMIN_PASSWORD
#   period_name NAME                  whether NAME can be a period's name (else period_name_refusal says why)
#   period_exists NAME                whether the server has a database of exactly that name (after sqlc)
#   schema_fingerprint                the SHA-1 of sql/schema.sql, as the program computes it
#   schema_mark                       the statement that records in a period that sql/schema.sql ran on it
#                                     (the program compares the fingerprint at login)
#   schema_lock, schema_unlock        the statements that take and give back the named lock under which the
#                                     program brings a period up to date, so the two never run at once
period_server() {
  srv_host=$1 srv_port=$2 srv_admin=$3
  if [ -z "$srv_host" ]; then
    local home="${ARVELON_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/arvelon}"
    srv_dbdir="$home/mariadb"
    [ -S "$srv_dbdir/mysqld.sock" ] && bash scripts/dbserver.sh sql "$srv_dbdir" -e "SELECT 1" >/dev/null 2>&1 \
      || bash scripts/dbserver.sh start "$srv_dbdir" 1416
    sqlc() { bash scripts/dbserver.sh sql "$srv_dbdir" "$@"; }
  else
    srv_pw=${ARVELON_DB_ADMIN_PASSWORD-}
    if [ -z "${ARVELON_DB_ADMIN_PASSWORD+set}" ] && [ -t 0 ]; then
      IFS= read -rsp "$srv_host sunucusundaki $srv_admin hesabının parolası: " srv_pw; echo
    fi
    sqlc() { mariadb --no-defaults -h"$srv_host" -P"$srv_port" -u"$srv_admin" ${srv_pw:+-p"$srv_pw"} "$@"; }
  fi
}

# A period's name is a database name written into statements: letters, digits and _ only.
period_name() {
  case "$1" in *[!A-Za-z0-9_]*) period_name_refusal="dönemin adında yalnız harf, rakam ve _ olur: $1"; return 1 ;; esac
  [ ${#1} -le 64 ] || { period_name_refusal="dönemin adı en çok 64 karakterdir"; return 1; }
}

# Compared exactly: in SHOW DATABASES LIKE, _ would stand for any character ("20_7" is not "2027").
period_exists() {
  [ "$(sqlc -N -e "SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = BINARY '$1'")" != 0 ]
}

schema_fingerprint() { sha1sum sql/schema.sql | cut -d' ' -f1; }
schema_mark() {
  printf "REPLACE INTO \`sema_surumu\` (\`SN\`, \`PARMAKIZI\`) VALUES (1, '%s');\n" "$(schema_fingerprint)"
}
schema_lock() { echo "DO GET_LOCK(LEFT(CONCAT('arvelon sema ', DATABASE()), 64), 600);"; }
schema_unlock() { echo "DO RELEASE_LOCK(LEFT(CONCAT('arvelon sema ', DATABASE()), 64));"; }
