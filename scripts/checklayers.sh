#!/usr/bin/env bash
# Dependencies point downwards only: subsystems -> data -> kit. Fails, naming
# the file, line and include, when src/kit includes anything above it or
# src/data includes a subsystem.
set -euo pipefail
cd "$(dirname "$0")/.."
subsystems='shell|accounts|stock|sales|cashbank|collections|cheques|staff|messaging|app'
status=0
# folder, forbidden top folders, what they are
forbid() {
  local hits
  hits=$(grep -rnE --include='*.h' --include='*.cpp' \
    "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<](\.\./)*(src/)?($2)/" "src/$1" || true)
  if [ -n "$hits" ]; then
    echo "layer check: src/$1 may not include $3:" >&2
    echo "$hits" >&2
    status=1
  fi
}
forbid kit "data|$subsystems" "src/data or a subsystem"
forbid data "$subsystems" "a subsystem"
exit $status
