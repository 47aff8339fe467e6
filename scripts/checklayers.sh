#!/usr/bin/env bash
# Includes point one way only (docs/source.md draws the picture):
#   kit core (db, io, text, report)  <-  kit/ui
#   kit core  <-  data  <-  services, subsystem by subsystem from the bottom up:
#       stock <- cashbank <- messaging <- accounts <- collections <- sales, cheques, staff <- shell
#   every services tier  <-  forms (src/<subsystem>/forms), which also use kit/ui
#   the shell's forms (login, main window, menu) on top of every other form.
# A subsystem's services may use its own services, data, the kit core and the
# services of subsystems below it; its forms may use any service, kit/ui, its
# own forms and the forms of subsystems below it. Fails, naming the file, line
# and include, on any other include. Usage: checklayers.sh [source root, default src]
set -euo pipefail
cd "$(dirname "$0")/.."
root=${1:-src}
grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "$root" |
awk -v root="$root" '
# Plain ifs: mawk, the default awk of Debian, takes no line break inside a ?: chain.
function level(s) {
    if (s == "stock") return 1
    if (s == "cashbank") return 2
    if (s == "messaging") return 3
    if (s == "accounts") return 4
    if (s == "collections") return 5
    if (s == "sales" || s == "cheques" || s == "staff") return 6
    if (s == "shell") return 7
    return 0
}
# The layer of a path below the source root: "kit", "kitui", "data", "app",
# "svc:<subsystem>" or "form:<subsystem>"; "" for what is not ours (Qt, moc files).
function layer(path,    n, p) {
    n = split(path, p, "/")
    if (p[1] == "kit") return p[2] == "ui" ? "kitui" : (n > 2 ? "kit" : "")
    if (p[1] == "data" || p[1] == "app") return p[1]
    if (level(p[1]) == 0 || n < 2) return ""
    return (n > 2 && p[2] == "forms" ? "form:" : "svc:") p[1]
}
function allowed(from, to,    a, b) {
    if (to == "" || from == to || from == "app") return 1
    if (to == "kit") return 1
    if (from == "kit") return 0
    if (to == "kitui") return from == "kitui" || from ~ /^form:/
    if (from == "kitui") return 0
    if (to == "data") return 1
    if (from == "data" || to == "app") return 0
    split(from, a, ":"); split(to, b, ":")
    if (a[1] == "svc") return b[1] == "svc" && level(b[2]) < level(a[2])
    # a form
    if (b[1] == "svc") return 1
    return b[2] == a[2] || level(b[2]) < level(a[2])
}
function why(from, to) {
    if (from ~ /^svc:/ && (to == "kitui" || to ~ /^form:/)) return "a service may not use a window"
    if (from == "kit" && to == "kitui") return "the kit core may not use kit/ui"
    if (from ~ /^(kit|kitui)$/) return "the kit may not use what is built on it"
    if (from == "data") return "data may use only the kit core"
    return "includes point down only: " to " is not below " from
}
{
    file = $0; sub(/:.*/, "", file)
    rest = substr($0, length(file) + 2); line = rest; sub(/:.*/, "", line)
    inc = rest; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
    rel = substr(file, length(root) + 2)
    from = layer(rel); to = layer(inc)
    if (from == "" || allowed(from, to)) next
    printf "layer check: %s:%s includes \"%s\" (%s)\n", file, line, inc, why(from, to) > "/dev/stderr"
    bad = 1
}
END { exit bad }
'
