#!/usr/bin/env bash
# Brings a period made by an older program up to date: the tables, columns and indexes added since.
# The program does this itself at login where its account may alter tables; where it may not, an
# administrator runs this.
#
#   scripts/upgradeperiod.sh PERIOD                  on the private server of ./run (started if need be)
#   scripts/upgradeperiod.sh PERIOD --host H [--port P] [--db-user U]
#                                                    on another MariaDB server, as an account that may
#                                                    alter the period's tables (its password is asked,
#                                                    or taken from ARVELON_DB_ADMIN_PASSWORD)
#
# It runs sql/schema.sql on the period, as the program does, which keeps every row, leaves what is in
# shape as it is and brings every table's columns and indexes to a new period's,
# and records the file's schema number in it; a period already at that number is left alone, and one
# a newer program brought further is refused untouched. It runs under the named lock the program
# takes for the same work, and stops when it cannot take it.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/periodserver.sh

die() { echo "upgradeperiod: $*" >&2; exit 1; }
period=${1:-}
[ -n "$period" ] && [ "${period#-}" = "$period" ] || die "kullanım: scripts/upgradeperiod.sh DÖNEM [--host H] [--port P] [--db-user U]"
shift
host= port=3306 admin=root
while [ $# -gt 0 ]; do
  case "$1" in
    --host) host=${2:?}; shift 2 ;;
    --port) port=${2:?}; shift 2 ;;
    --db-user) admin=${2:?}; shift 2 ;;
    *) die "bilinmeyen seçenek: $1" ;;
  esac
done
period_name "$period" || die "$period_name_refusal"

period_server "$host" "$port" "$admin"
sqlc -N -e "SELECT 1" >/dev/null || die "veritabanı sunucusu yanıt vermiyor"
period_exists "$period" || die "$period diye bir dönem yok"

newer="$period dönemi programın daha yeni bir sürümüyle güncellenmiş; hiçbir şey değiştirilmedi. Lütfen programı güncelleyiniz."
stored=$(period_number "$period")
[ "$stored" -le "$(schema_number)" ] || die "$newer"
if [ "$stored" = "$(schema_number)" ]; then
  echo "$period dönemi güncel."
  exit 0
fi
# The client stops at the first error; the lock goes with its session.
if ! out=$({ schema_lock; cat sql/schema.sql; schema_mark; schema_unlock; } | sqlc "$period" 2>&1); then
  case "$out" in
    *"arvelon: kilit"*) die "$period dönemi başka bir yerde güncelleniyor, güncelleme kilidi alınamadı; hiçbir şey değiştirilmedi. Biraz sonra yeniden deneyin." ;;
    *"arvelon: yeni"*) die "$newer" ;;
    *"ERROR 1205 "*) die "$period dönemi güncellenemedi: açık kalan bir işlem dönemin tablolarını kullanıyor; hiçbir kayıt değiştirilmedi. O işlem bitince yeniden deneyin." ;;
  esac
  printf '%s\n' "$out" >&2
  die "$period dönemi güncellenemedi; sunucunun yukarıdaki iletisine bakın"
fi
echo "$period dönemi güncel."
