#!/usr/bin/env bash
# Benchmarks on a seeded period database, each case beside the server's own time for its statements.
#   scripts/bench.sh mainwindow   50,000 customers, 200,000 service jobs (and the customer list print)
#   scripts/bench.sh stock        100,000 stock cards, 1,000,000 stock movements, 20,000 branch transfers
#   scripts/bench.sh cashbank     1,000,000 cash and bank rows over 20 cards, one box with 200,000,
#                                 and 50,000 miscellaneous entries (the cash book and entry cases follow)
#   scripts/bench.sh sales        the sales invoice editor, and an invoice's save and cancel, on the stock kind's database
#   scripts/bench.sh accounts     the mainwindow database, one account given 5,000 movements
#   scripts/bench.sh retail       50,000 retail sales (250,000 lines), one customer with 5,000 movements
#   scripts/bench.sh cheques      50,000 cheques and 50,000 notes, one account with 5,000 cheques, 100,000 invoices
#   scripts/bench.sh staff        500 employees, 50,000 staff ledger rows, 200,000 service jobs
#   scripts/bench.sh collections  a small database given an account with 5,000 movements and 50,000 transfers
#   scripts/bench.sh invoices     50,000 invoices (one of 200 lines), 100,000 stock cards, 200,000 cost layers
#   scripts/bench.sh notices      50,000 payment notices beside 200,000 service jobs
#   scripts/bench.sh servicereports  the mainwindow database: the detailed service query, repeat arrivals, overdue list
#   scripts/bench.sh imports      spreadsheet imports (20,000 stock cards, 5,000 customers) on the stock kind's database
# Further arguments go to the benchmark program (--benchmark_filter=grid/ runs the grid cases).
# mainwindow, stock, retail, cheques, staff, collections, notices and servicereports print their own table (case, rows, program, bare, ratio, peak memory; see
# bench/benchsupport.h). For the others the statements each benchmark lists (--print-client-sql)
# are timed here by the server's statement profile, five runs in one mariadb session, and set
# beside the program's median.
# Uses the server named by ARVELON_TEST_DB_HOST/_PORT/_USER/_PASSWORD when set (the user needs the
# right to turn the general log on), otherwise starts a throwaway one like ./test. The seeded
# database is kept between runs on a named server (ARVELON_BENCH_DB, default bench_<kind>,
# bench_mainwindow for accounts, bench_stock for sales); BENCH_RESEED=1 seeds it again.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
kind=${1:?mainwindow|stock|cashbank|sales|accounts|retail|cheques|staff|collections|invoices|notices|servicereports|imports}
shift
dbkind=$kind
case "$kind" in
  mainwindow) seed=(--customers 50000 --jobs 200000 --stock 20000 --movements 600000) ;;
  accounts) seed=(--customers 50000 --jobs 200000 --stock 20000 --movements 600000); dbkind=mainwindow ;;
  servicereports) seed=(--customers 50000 --jobs 200000 --stock 20000 --movements 600000); dbkind=mainwindow ;;
  stock|sales|imports) seed=(--customers 5000 --jobs 20000 --stock 100000 --movements 1000000 --transfers 20000); dbkind=stock ;;
  cashbank) seed=(--customers 2000 --jobs 2000 --stock 1000 --movements 10000 --cash 1000000 --misc 50000) ;;
  retail) seed=(--customers 5000 --jobs 20000 --stock 20000 --movements 200000 --retail 50000) ;;
  cheques) seed=(--customers 5000 --jobs 5000 --stock 1000 --movements 10000 --papers 50000 --invoices 100000) ;;
  staff) seed=(--customers 20000 --jobs 200000 --stock 5000 --movements 600000 --staff 500 --staff-rows 50000) ;;
  collections) seed=(--customers 2000 --jobs 2000 --stock 1000 --movements 10000) ;;
  invoices) seed=(--customers 2000 --jobs 2000 --stock 100000 --movements 10000) ;;
  notices) seed=(--customers 20000 --jobs 200000 --stock 5000 --movements 600000 --notices 50000) ;;
  *) echo "usage: $0 mainwindow|stock|cashbank|sales|accounts|retail|cheques|staff|collections|invoices|notices|servicereports|imports" >&2; exit 2 ;;
esac
targets=(bench_seed "bench_$kind")
[ "$kind" = mainwindow ] && targets+=(bench_report)

bash scripts/deps.sh
if ! dpkg-query -W -f='${Status}' libbenchmark-dev 2>/dev/null | grep -q "install ok installed"; then
  [ "$(id -u)" -eq 0 ] || { echo "Run: sudo apt-get install -y libbenchmark-dev" >&2; exit 1; }
  apt-get install -y -qq --no-install-recommends libbenchmark-dev >/dev/null
fi
export CCACHE_BASEDIR="$root" CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/arvelon-ccache}" CCACHE_NOHASHDIR=1
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j"$(nproc)" --target "${targets[@]}"

work=$(mktemp -d /tmp/arvelon-bench.XXXXXX)
cleanup() {
  if [ -n "${server_pid:-}" ]; then taskset -a -p -c "$server_affinity" "$server_pid" >/dev/null 2>&1 || true; fi
  if [ -n "${dbdir:-}" ]; then bash "$root/scripts/dbserver.sh" stop "$dbdir" || true; rm -rf "$dbdir"; fi
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
if [ -z "${ARVELON_TEST_DB_PORT:-}" ]; then
  dbdir=$(mktemp -d /tmp/arvelon-benchdb.XXXXXX)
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

# A server thread's speed on this machine depends on the (virtual) CPU it runs
# on: the same statement ran 1.8 times as long on one CPU of eight as on the
# others, and which one changes by the hour. The program's connection and the
# bare session are served by two threads, so a local server is held to one
# CPU for the runs and the benchmark runs on the others: both times meet the
# same CPU. The server's CPU is the one that runs a fixed piece of work fastest
# (BENCH_SERVER_CPU chooses one), so its time is its best and a ratio is no
# kinder than on a quiet machine. A server whose process is not ours to pin
# runs as it is.
bench=()
pin_server() {
  local cpus pidfile datadir
  cpus=$(nproc)
  [ "$cpus" -ge 2 ] || return 0
  case "${ARVELON_TEST_DB_HOST:-127.0.0.1}" in 127.0.0.1|localhost) ;; *) return 0 ;; esac
  pidfile=$("${client[@]}" -N -e "SELECT @@pid_file" 2>/dev/null) || return 0
  datadir=$("${client[@]}" -N -e "SELECT @@datadir" 2>/dev/null) || return 0
  case "$pidfile" in /*) ;; *) pidfile="$datadir/$pidfile" ;; esac
  local pid affinity
  pid=$(cat "$pidfile" 2>/dev/null) || return 0
  affinity=$(taskset -a -p -c "$pid" 2>/dev/null | sed -n '1s/.*: //p')
  [ -n "$affinity" ] || return 0
  server_pid=$pid server_affinity=$affinity   # given back by cleanup, whatever happens below
  local cpu=${BENCH_SERVER_CPU:-} best= ms
  if [ -z "$cpu" ]; then
    for ((c = 0; c < cpus; ++c)); do
      taskset -a -p -c "$c" "$server_pid" >/dev/null || return 0
      ms=$("${client[@]}" -N -e "SET profiling = 1; DO BENCHMARK(2000000, CRC32('arvelon')); SHOW PROFILES" |
           awk -F'\t' '$2 * 1000000 > m { m = $2 * 1000000 } END { printf "%d\n", m }')
      if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; cpu=$c; fi
    done
  fi
  taskset -a -p -c "$cpu" "$server_pid" >/dev/null || return 0
  local others=()
  for ((c = 0; c < cpus; ++c)); do [ "$c" = "$cpu" ] || others+=("$c"); done
  bench=(taskset -c "$(IFS=,; echo "${others[*]}")")
  echo "The server runs on CPU $cpu, the benchmark on CPUs ${bench[2]}."
}
pin_server

case "$kind" in
  mainwindow)
    "${bench[@]}" ./build-bench/bench_mainwindow "$@"
    echo
    "${bench[@]}" ./build-bench/bench_report
    exit 0 ;;
  stock|retail|cheques|staff|collections|invoices|notices|servicereports|imports)
    "${bench[@]}" ./build-bench/"bench_$kind" "$@"
    exit 0 ;;
esac

# The median of five server times (ms) of a client script, from the session's statement profile:
# the statement's own rows (the EXECUTE, or the statement itself), not the SET, PREPARE and
# DEALLOCATE around it.
server_ms() {
  local body="SET profiling = 1; SET profiling_history_size = 100;"
  for _ in 1 2 3 4 5; do body+=" $1"; done
  body+=" SELECT 'profile follows'; SHOW PROFILES;"
  "${client[@]}" -N -B -e "$body" \
    | awk -F'\t' 'seen && $3 !~ /^(SET|PREPARE|DEALLOCATE)/ { printf "%.3f\n", $2 * 1000 }
                  $0 == "profile follows" { seen = 1 }' \
    | sort -n | sed -n 3p
}

"${bench[@]}" ./build-bench/"bench_$kind" --benchmark_out="$work/program.json" --benchmark_out_format=json "$@"
"${bench[@]}" ./build-bench/"bench_$kind" --print-client-sql > "$work/statements.tsv"
while IFS=$'\t' read -r name script; do
  printf '%s\t%s\n' "$name" "$(server_ms "$script")"
done < "$work/statements.tsv" > "$work/bare.tsv"
python3 - "$work/program.json" "$work/bare.tsv" <<'EOF'
import json, re, sys
program = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        name = re.sub(r"/(repeats:\d+|real_time|min_time:[^/]+|iterations:\d+)", "", b["run_name"])
        program[name] = b["real_time"] / {"ns": 1e6, "us": 1e3, "ms": 1.0, "s": 1e-3}[b["time_unit"]]
print("\n%-40s %11s %9s %6s" % ("case", "program ms", "bare ms", "ratio"))
for line in open(sys.argv[2]):
    name, bare = line.rstrip("\n").split("\t")
    p = program.get(name)
    ratio = "%.2f" % (p / float(bare)) if p and bare and float(bare) > 0 else "-"
    print("%-40s %11s %9s %6s" % (name, "%.1f" % p if p else "-", bare or "-", ratio))
print("\nbare: the server's own time for the statement (statement profile, median of five in one session).")
EOF
if [ "$kind" = cashbank ]; then
  echo
  "${bench[@]}" ./build-bench/bench_cashbank --cashbook "$@"
fi
