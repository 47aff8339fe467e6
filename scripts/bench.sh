#!/usr/bin/env bash
# Benchmarks on a seeded period database, beside the same statements in the mariadb client.
#   scripts/bench.sh mainwindow   50,000 customers, 200,000 service jobs
#   scripts/bench.sh stock        100,000 stock cards, 1,000,000 stock movements
#   scripts/bench.sh cashbank     1,000,000 cash and bank rows over 20 cards, one box with 200,000
#   scripts/bench.sh sales        the sales invoice editor on the stock kind's database
#   scripts/bench.sh accounts     the mainwindow database, one account given 5,000 movements
# Uses the server named by ARVELON_TEST_DB_HOST/_PORT/_USER/_PASSWORD when set, otherwise starts a
# throwaway one like ./test. The seeded database is kept between runs (ARVELON_BENCH_DB, default
# bench_<kind>, bench_mainwindow for accounts); BENCH_RESEED=1 seeds it again.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
kind=${1:?mainwindow|stock|cashbank|sales|accounts}
dbkind=$kind
case "$kind" in
  mainwindow) seed=(--customers 50000 --jobs 200000 --stock 20000 --movements 600000) ;;
  accounts) seed=(--customers 50000 --jobs 200000 --stock 20000 --movements 600000); dbkind=mainwindow ;;
  stock|sales) seed=(--customers 5000 --jobs 20000 --stock 100000 --movements 1000000); dbkind=stock ;;
  cashbank) seed=(--customers 2000 --jobs 2000 --stock 1000 --movements 10000 --cash 1000000) ;;
  *) echo "usage: $0 mainwindow|stock|cashbank|sales|accounts" >&2; exit 2 ;;
esac

bash scripts/deps.sh
if ! dpkg-query -W -f='${Status}' libbenchmark-dev 2>/dev/null | grep -q "install ok installed"; then
  [ "$(id -u)" -eq 0 ] || { echo "Run: sudo apt-get install -y libbenchmark-dev" >&2; exit 1; }
  apt-get install -y -qq --no-install-recommends libbenchmark-dev >/dev/null
fi
export CCACHE_BASEDIR="$root" CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/arvelon-ccache}" CCACHE_NOHASHDIR=1
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j"$(nproc)" --target bench_seed "bench_$kind"

if [ -z "${ARVELON_TEST_DB_PORT:-}" ]; then
  dbdir=$(mktemp -d /tmp/arvelon-benchdb.XXXXXX)
  trap 'bash "$root/scripts/dbserver.sh" stop "$dbdir" || true; rm -rf "$dbdir"' EXIT INT TERM
  port=$(bash scripts/dbserver.sh port)
  bash scripts/dbserver.sh start "$dbdir" "$port"
  bash scripts/dbserver.sh sql "$dbdir" -e "CREATE USER 'arvelon_bench'@'127.0.0.1' IDENTIFIED BY 'bench';
    GRANT ALL PRIVILEGES ON *.* TO 'arvelon_bench'@'127.0.0.1';"
  export ARVELON_TEST_DB_HOST=127.0.0.1 ARVELON_TEST_DB_PORT=$port
  export ARVELON_TEST_DB_USER=arvelon_bench ARVELON_TEST_DB_PASSWORD=bench
fi
export ARVELON_BENCH_DB="${ARVELON_BENCH_DB:-bench_$dbkind}"
export QT_QPA_PLATFORM=offscreen
client=(mariadb --no-defaults -h"${ARVELON_TEST_DB_HOST:-127.0.0.1}" -P"$ARVELON_TEST_DB_PORT"
        -u"$ARVELON_TEST_DB_USER" -p"$ARVELON_TEST_DB_PASSWORD" "$ARVELON_BENCH_DB")

seeded=$("${client[@]}" -N -e "SELECT COUNT(*) FROM serviskart" 2>/dev/null || echo 0)
if [ "${BENCH_RESEED:-0}" = 1 ] || [ "$seeded" = 0 ]; then
  echo "Seeding $ARVELON_BENCH_DB ..."
  ./build-bench/bench_seed --create "${seed[@]}"
fi

./build-bench/"bench_$kind"

echo
echo "The same statements in the mariadb client (median of 5, ms):"
./build-bench/"bench_$kind" --print-client-sql | while IFS=$'\t' read -r name script; do
  times=()
  for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    "${client[@]}" -e "$script" >/dev/null
    times+=($(( ($(date +%s%N) - start) / 1000000 )))
  done
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
  printf '  %-50s %6s\n' "$name" "$median"
done
