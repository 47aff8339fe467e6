#!/usr/bin/env bash
# The commands README.md shows run as they are written there, from the top of
# the tree, without "bash" in front: every script they name (and every other
# script with a #! line) carries its run bit in git and on disk, and the
# period scripts on the private server of ./run and in their form for another
# server (that server's address in place of the example's), then
# "./run --stop", do what the README says.
# ./run, ./test, scripts/sanitize.sh and the cmake line build the program; the scripts among them
# are only checked for their run bit here.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
work=$(mktemp -d)
fail=0
bad() { echo "FAIL: $*"; fail=1; }

# Every script of the tree, and every command of the README's sh blocks.
commands=$(sed -n '/^```sh$/,/^```$/p' README.md | grep -v '^```' | sed 's/[[:space:]]*#.*$//' | grep -v '^[[:space:]]*$')
[ -n "$commands" ] || bad "README.md shows no command"
for f in $(grep -l '^#!' run test scripts/*.sh tests/scripts/*.sh) $(printf '%s\n' "$commands" | cut -d' ' -f1 | grep -E '^(\./|scripts/)' | sort -u); do
  mode=$(git ls-files -s -- "$f" | cut -d' ' -f1)
  [ "$mode" = 100755 ] || bad "$f has mode ${mode:-none} in git, not 100755"
  [ -x "$f" ] || bad "$f cannot be run here"
done

# A private server in the data folder, as ./run leaves one running.
export ARVELON_HOME="$work/home"
cleanup() { bash scripts/dbserver.sh stop "$ARVELON_HOME/mariadb" >/dev/null 2>&1 || true; rm -rf "$work"; }
trap cleanup EXIT INT TERM
port=$(bash scripts/dbserver.sh port)
bash scripts/dbserver.sh start "$ARVELON_HOME/mariadb" "$port"
sqlc() { bash scripts/dbserver.sh sql "$ARVELON_HOME/mariadb" -N "$@"; }
# The server's own administrator over the network, for the --host form.
export ARVELON_DB_ADMIN_PASSWORD="k$(date +%s%N)"
sqlc -e "CREATE OR REPLACE USER 'root'@'127.0.0.1' IDENTIFIED BY '$ARVELON_DB_ADMIN_PASSWORD';
         GRANT ALL PRIVILEGES ON *.* TO 'root'@'127.0.0.1' WITH GRANT OPTION;"

admin_of() { sqlc -e "SELECT KULLANICI_ADI FROM \`$1\`.kullanici" 2>/dev/null || true; }
run_readme() {   # run_readme COMMAND: the README's line as written, the administrator typed in
  local line=$1 cmd
  cmd=$(printf '%s\n' "$line" | sed "s/--host [^ ]*/--host 127.0.0.1/; s/--port [^ ]*/--port $port/")
  echo "+ $cmd"
  if ! printf 'Usta\nParola 1\nParola 1\n' | $cmd; then bad "$line: failed"; return; fi
}

n=0
while IFS= read -r line; do
  case "$line" in
  scripts/newperiod.sh*)
    # Each form makes the period anew.
    sqlc -e "DROP DATABASE IF EXISTS \`2027\`"
    run_readme "$line"
    [ "$(admin_of 2027)" = Usta ] || bad "$line: the period 2027 has no administrator Usta"
    n=$((n + 1))
    ;;
  scripts/upgradeperiod.sh*)
    # The period it names, as an older program left it: made, then its schema mark taken away.
    p=$(printf '%s\n' "$line" | cut -d' ' -f2)
    [ -n "$(admin_of "$p")" ] || bash scripts/newperiod.sh "$p" --demo >/dev/null
    sqlc -e "DELETE FROM \`$p\`.sema_surumu"
    run_readme "$line"
    [ "$(sqlc -e "SELECT COUNT(*) FROM \`$p\`.sema_surumu")" = 1 ] || bad "$line: the period $p was not brought up to date"
    n=$((n + 1))
    ;;
  "./run --stop")
    ./run --stop || bad "$line: failed"
    ! mariadb-admin --no-defaults -uroot -S "$ARVELON_HOME/mariadb/mysqld.sock" ping >/dev/null 2>&1 \
      || bad "$line: the server still answers"
    n=$((n + 1))
    ;;
  ./run|./test|cmake\ *|scripts/sanitize.sh\ *) ;;
  *) bad "a README command this test does not know: $line" ;;
  esac
done < <(printf '%s\n' "$commands" | grep scripts/; printf '%s\n' "$commands" | grep -v scripts/)   # --stop last
[ "$n" -ge 5 ] || bad "ran $n of the README's commands, expected two forms of each period script and ./run --stop"

[ "$fail" = 0 ] && echo "PASS: the README's commands run as written"
exit "$fail"
