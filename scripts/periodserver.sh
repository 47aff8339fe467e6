# Sourced by the period scripts (run from the source folder).
#   period_server HOST PORT ACCOUNT   defines sqlc, the mariadb client on the periods' server: with HOST
#                                     empty the private server of ./run (started if need be) as root over
#                                     its socket, otherwise HOST:PORT as ACCOUNT, whose password is asked
#                                     or taken from ARVELON_DB_ADMIN_PASSWORD
#   period_name NAME                  whether NAME can be a period's name (else period_name_refusal says why)
#   period_exists NAME                whether the server has a database of exactly that name (after sqlc)
#   schema_number                     the schema number sql/schema.sql states (its line SET @sema_surumu = N;)
#   period_number NAME                the schema number stored in the period (0 when it holds none)
#   schema_mark                       the statement that records in a period that sql/schema.sql ran on it: its
#                                     number, never lowering the one stored (the program compares it at login)
#   schema_lock                       the statements that take the named lock under which the program brings
#                                     a period up to date, so the two never run at once, and then refuse a
#                                     period brought further than sql/schema.sql: the client stops on the
#                                     error "arvelon: kilit" when the lock was not taken, on "arvelon: yeni"
#                                     when the period is newer
#   schema_unlock                     the statement that gives the lock back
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

schema_number() { sed -n 's/^SET @sema_surumu = \([0-9][0-9]*\);.*$/\1/p' sql/schema.sql | head -n 1; }
period_number() {
  local n
  n=$(sqlc -N "$1" -e "SELECT SURUM FROM sema_surumu WHERE SN = 1" 2>/dev/null || true)
  printf '%s\n' "${n:-0}"
}
schema_mark() {
  printf "INSERT INTO \`sema_surumu\` (\`SN\`, \`SURUM\`) VALUES (1, %s)\n  ON DUPLICATE KEY UPDATE \`SURUM\` = GREATEST(\`SURUM\`, VALUES(\`SURUM\`));\n" "$(schema_number)"
}
schema_lock() {
  # A table another session's open transaction uses stops the statement that would change it after
  # as long as the program waits (kit::MetadataLockWaitSeconds), not after the server's default of a
  # day, while every workstation queues behind it.
  cat <<SQL
SET SESSION lock_wait_timeout = 10;
SET @arvelon_kilit = GET_LOCK(LEFT(CONCAT('arvelon sema ', DATABASE()), 64), 600);
DELIMITER //
BEGIN NOT ATOMIC
  DECLARE stored INT DEFAULT 0;
  DECLARE CONTINUE HANDLER FOR 1146, 1054 SET stored = 0;
  IF COALESCE(@arvelon_kilit, 0) <> 1 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'arvelon: kilit'; END IF;
  SELECT COALESCE(MAX(\`SURUM\`), 0) INTO stored FROM \`sema_surumu\`;
  IF stored > $(schema_number) THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'arvelon: yeni'; END IF;
END //
DELIMITER ;
SQL
}
schema_unlock() { echo "DO RELEASE_LOCK(LEFT(CONCAT('arvelon sema ', DATABASE()), 64));"; }
