#!/usr/bin/env bash
# A private MariaDB server in a folder of its own, on a loopback port.
#   dbserver.sh start DIR PORT   initialise DIR when new, start, wait until it answers
#   dbserver.sh stop DIR         stop the server by its pid file and wait for it to exit
#   dbserver.sh sql DIR [ARGS]   the mariadb client as root over the server's socket
#   dbserver.sh port             a loopback port in 20000-40000 that nothing listens on
set -euo pipefail
cmd=${1:?start|stop|sql|port}
if [ "$cmd" = port ]; then
  for p in $(shuf -i 20000-40000 -n 50); do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then echo "$p"; exit 0; fi
  done
  echo "no free port" >&2; exit 1
fi
dir=${2:?folder}
sock="$dir/mysqld.sock"; pidf="$dir/mysqld.pid"

case "$cmd" in
start)
  port=${3:?port}
  # Temporary tables in a folder of the server's own: a server starting (its set-up included)
  # clears every "#sql" file of its temporary folder, pulling them from under any other server
  # that shares /tmp.
  mkdir -p "$dir/tmp"
  if [ ! -d "$dir/data/mysql" ]; then
    mariadb-install-db --no-defaults --force --auth-root-authentication-method=normal \
      --datadir="$dir/data" --tmpdir="$dir/tmp" --user="$(id -un)" >"$dir/install.log" 2>&1 \
      || { cat "$dir/install.log" >&2; exit 1; }
  fi
  mariadbd --no-defaults --user="$(id -un)" --skip-name-resolve --datadir="$dir/data" \
    --tmpdir="$dir/tmp" --socket="$sock" --pid-file="$pidf" --port="$port" --bind-address=127.0.0.1 \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_turkish_ci \
    --innodb-buffer-pool-size=256M --innodb-flush-log-at-trx-commit=2 --skip-log-bin \
    --log-error="$dir/error.log" >/dev/null 2>&1 &
  for _ in $(seq 1 300); do
    if mariadb-admin --no-defaults -uroot -S "$sock" ping >/dev/null 2>&1; then exit 0; fi
    sleep 0.1
  done
  echo "MariaDB did not start; see $dir/error.log" >&2
  tail -n 20 "$dir/error.log" >&2 || true
  exit 1
  ;;
stop)
  [ -f "$pidf" ] || exit 0
  pid=$(cat "$pidf")
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || exit 0; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
  ;;
sql)
  shift 2
  exec mariadb --no-defaults -uroot -S "$sock" "$@"
  ;;
*) echo "usage: $0 start|stop|sql DIR ... | port" >&2; exit 2 ;;
esac
