#!/usr/bin/env bash
# scripts/checklayers.sh passes on the source tree as it is, and fails on one
# planted include of every kind it forbids, naming the file it was planted in;
# under every awk the machine has (mawk is a fresh Debian's only awk, gawk accepts more).
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
awks=()
for a in mawk gawk; do
  p=$(command -v "$a") || continue
  mkdir -p "$work/$a"; ln -s "$p" "$work/$a/awk"
  awks+=("$a")
done
[ ${#awks[@]} -gt 0 ] || { echo "FAIL: neither mawk nor gawk on this machine"; exit 1; }

first() { ls src/$1/*.cpp | head -1 | sed 's#^src/##'; }
# file to plant into | include planted | the direction it breaks
cases=(
  "$(first kit/db)|kit/ui/grid.h|kit core -> kit/ui"
  "$(first kit/text)|data/session.h|kit -> data"
  "$(first kit/ui)|stock/stockledger.h|kit -> subsystem"
  "$(first kit/ui)|data/session.h|kit/ui -> data"
  "$(first data)|kit/ui/msg.h|data -> kit/ui"
  "$(first data)|sales/invoicesave.h|data -> subsystem"
  "stock/stockledger.cpp|cashbank/postings.h|service -> service above"
  "sales/invoicesave.cpp|cheques/papers.h|service -> service beside"
  "accounts/servicejob.cpp|accounts/forms/carikartform.h|service -> its own form"
  "cashbank/postings.cpp|kit/ui/msg.h|service -> kit/ui"
  "$(first stock/forms)|sales/forms/perakendeform.h|form -> form above"
  "$(first sales/forms)|shell/forms/anamenuform.h|form -> shell"
  "$(first shell)|shell/forms/anamenuform.h|shell service -> shell form"
)
failed=0
for a in "${awks[@]}"; do
echo "== under $a"
PATH="$work/$a:$PATH"
bash scripts/checklayers.sh src || { echo "FAIL: the tree as it is does not pass under $a"; failed=1; }
for c in "${cases[@]}"; do
  IFS='|' read -r file inc what <<<"$c"
  rm -rf "$work/src"; cp -r src "$work/src"
  printf '#include "%s"\n' "$inc" >> "$work/src/$file"
  if out=$(bash scripts/checklayers.sh "$work/src" 2>&1); then
    echo "FAIL: $what not refused ($file includes $inc)"; failed=1
  elif ! grep -q "src/$file:[0-9]* includes \"$inc\"" <<<"$out"; then
    echo "FAIL: $what refused without naming $file:"; echo "$out"; failed=1
  else
    echo "ok: $what refused: $(head -1 <<<"$out")"
  fi
done
PATH=${PATH#"$work/$a:"}
done
exit $failed
