#!/usr/bin/env bash
# Makes an accounting period (a database of its own) with its first administrator.
#
#   scripts/newperiod.sh PERIOD                      on the private server of ./run (started if need be)
#   scripts/newperiod.sh PERIOD --host H [--port P] [--db-user U]
#                                                    on another MariaDB server, as an account that may
#                                                    create databases (its password is asked, or taken
#                                                    from ARVELON_DB_ADMIN_PASSWORD)
#   --user NAME    the first administrator's login name (asked when not given)
#   --demo         load the demo records instead of asking for a user (admin / 1234); used by ./run
#
# The administrator's password is asked twice and never shown; when standard input is not a terminal
# the name (unless given), the password and its repeat are read from it, one a line. A name or a
# password with blanks at either end is refused (blanks inside are kept). The period gets
# every table of sql/schema.sql, the rows of sql/seed.sql and the administrator with every right, and
# the program's account (ARVELON_DB_USER, default terminal) is granted the new database. An existing
# database is never touched.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/periodserver.sh

die() { echo "newperiod: $*" >&2; exit 1; }
period=${1:-}
[ -n "$period" ] && [ "${period#-}" = "$period" ] || die "kullanım: scripts/newperiod.sh DÖNEM [--host H] [--port P] [--db-user U] [--user AD] [--demo]"
shift
host= port=3306 admin=root user= demo=
while [ $# -gt 0 ]; do
  case "$1" in
    --host) host=${2:?}; shift 2 ;;
    --port) port=${2:?}; shift 2 ;;
    --db-user) admin=${2:?}; shift 2 ;;
    --user) user=${2?}; shift 2 ;;
    --demo) demo=1; shift ;;
    *) die "bilinmeyen seçenek: $1" ;;
  esac
done
period_name "$period" || die "$period_name_refusal"

program_user=${ARVELON_DB_USER:-terminal}
program_password=${ARVELON_DB_PASSWORD:-KuLa_8207_Vm}
period_server "$host" "$port" "$admin"
sqlc -N -e "SELECT 1" >/dev/null || die "veritabanı sunucusu yanıt vermiyor"
! period_exists "$period" || die "$period dönemi zaten var; hiçbir şey değiştirilmedi"

# A text as a literal that no quote or backslash in it can break out of.
literal() { printf "CONVERT(X'%s' USING utf8mb4)" "$(printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n')"; }

if [ -z "$demo" ]; then
  ask() {   # ask PROMPT SILENT: one line from the terminal, or from standard input, blanks and all
    local v
    if [ -t 0 ]; then
      if [ "$2" = 1 ]; then IFS= read -rsp "$1" v; echo >&2; else IFS= read -rp "$1" v; fi
    else
      IFS= read -r v || v=
    fi
    printf '%s' "$v"
  }
  [ -n "$user" ] || user=$(ask "Kullanıcı Adı: " 0)
  password=$(ask "Parola: " 1)
  repeat=$(ask "Parola (tekrar): " 1)
  [ -n "$user" ] || die "kullanıcı adı boş"
  [ -n "$password" ] || die "parola boş"
  [ "$password" = "$repeat" ] || die "iki parola aynı değil"
  for v in "$user" "$password"; do
    [ "$(printf '%s' "$v" | LC_ALL=C.UTF-8 wc -m)" -le 50 ] || die "kullanıcı adı ve parola en çok 50 karakterdir"
    case "$v" in *[[:cntrl:]]*) die "kullanıcı adında ve parolada denetim karakteri olmaz" ;; esac
    # The program's administrator check trims what is typed before it compares.
    case "$v" in [[:space:]]*|*[[:space:]]) die "kullanıcı adının ve parolanın başında ve sonunda boşluk olmaz" ;; esac
  done
fi

echo "$period dönemi oluşturuluyor ..."
sqlc -e "CREATE DATABASE \`$period\` CHARACTER SET utf8mb4 COLLATE utf8mb4_turkish_ci"
if ! {
  cat sql/schema.sql sql/seed.sql
  schema_mark
  # A period named after a year numbers its invoices in that year, whenever it is made.
  case "$period" in [12][0-9][0-9][0-9]) echo "UPDATE parametreler SET SFYIL = $period WHERE SN = 1;" ;; esac
  if [ -n "$demo" ]; then
    cat sql/demo.sql
  else
    rights=$(printf "'True', %.0s" $(seq 13)); rights=${rights%, }
    cat <<SQL
START TRANSACTION;
INSERT INTO kullanici (KULLANICI_ADI, PAROLA, KULLANICI, STATU)
  VALUES ($(literal "$user"), $(literal "$password"), $(literal "$user"), 'admin');
INSERT INTO kullanici_yetki (KULLANICI_KODU, MUSTERI_ISLEMLERI, SERVIS_RAPORLARI, FATURA, SATIS_ISLEMLERI,
  STOK_ISLEMLERI, CEKSENET_ISLEMLERI, VIRMAN_ISLEMLERI, MUHTELIF_ISLEMLER, BANKA, KASA, PERSONEL_ISLEMLERI,
  PARAMETRELER, SILME) VALUES (LAST_INSERT_ID(), $rights);
COMMIT;
SQL
  fi
} | sqlc "$period"; then
  # Half a period is no period: what was made goes again.
  sqlc -e "DROP DATABASE IF EXISTS \`$period\`" || true
  die "dönem oluşturulamadı; ondan hiçbir şey kalmadı"
fi

# The program's account may use the new period.
if [ -z "$host" ]; then
  sqlc -e "CREATE USER IF NOT EXISTS '$program_user'@'127.0.0.1' IDENTIFIED BY '$program_password';
           CREATE USER IF NOT EXISTS '$program_user'@'localhost' IDENTIFIED BY '$program_password';"
fi
# An account name is written into GRANT as a quoted name, so it may hold no quote.
plain() { case "$1" in *[!A-Za-z0-9_.%:-]*|"") return 1 ;; esac; }
plain "$program_user" || die "programın hesap adında yalnız harf, rakam ve _ . % : - olur"
hosts=$(sqlc -N -e "SELECT Host FROM mysql.user WHERE User = '$program_user'" 2>/dev/null || true)
for h in $hosts; do
  plain "$h" || continue
  sqlc -e "GRANT ALL PRIVILEGES ON \`$period\`.* TO '$program_user'@'$h'" ||
    echo "Not: $program_user@$h hesabına $period veritabanı yetkisi verilemedi; bir yönetici versin."
done
[ -n "$hosts" ] || echo "Not: programın hesabına ($program_user) $period veritabanı yetkisini verin."

if [ -n "$demo" ]; then
  echo "$period dönemi hazır, örnek kayıtlarıyla (admin / 1234)."
else
  echo "$period dönemi hazır. $user olarak giriş yapın."
fi
