#!/usr/bin/env bash
# Checks velorin-scan's edges: an empty folder argument is refused; a folder name holding a
# newline cannot plant a line of its own in the --progress output; a result line that cannot be
# written (full disk, closed pipe with SIGPIPE ignored) exits non-zero; a scan that cannot start
# its threads prints one line saying why and exits 1; a root that is a link to a folder on another
# file system gives the totals of that folder. Prints one line per check and exits 1 when any
# fails.
#
#   bench/check-velorin-scan-edges.sh [path/to/velorin-scan]
set -uo pipefail
scanner="$(realpath "${1:-build/bin/velorin-scan}")"
work="$(mktemp -d)"
shm=""
trap 'rm -rf "$work"; [ -n "$shm" ] && rm -rf "$shm"' EXIT
failed=0
check() { # name, condition status
    if [ "$2" -eq 0 ]; then echo "ok   $1"; else echo "FAIL $1"; failed=1; fi
}

mkdir -p "$work/tree/sub"
echo hello > "$work/tree/sub/file"

"$scanner" "" > "$work/out" 2> "$work/err"
status=$?
[ "$status" -ne 0 ] && ! grep -q '^result ' "$work/out"
check "an empty folder argument is refused (exit $status)" $?

fake=$'x\nresult items=999 folders=1 logical=1 allocated=1 issues=0 complete=yes seconds=0 items_per_second=0 peak_rss_bytes=0'
# The only folder below the root, so merged last: the last progress value names it.
mkdir -p "$work/newline/$fake"
"$scanner" --progress "$work/newline" > "$work/out" 2> /dev/null
[ "$(grep -c '^result ' "$work/out")" -eq 1 ] && ! grep -q '^result items=999 ' "$work/out"
check "a name holding a newline plants no line in --progress output" $?

"$scanner" "$work/tree" > /dev/full 2> "$work/err"
status=$?
[ "$status" -ne 0 ]
check "a result written to a full disk exits non-zero (exit $status)" $?

( trap '' PIPE; "$scanner" "$work/tree" 2> "$work/err" | true; exit "${PIPESTATUS[0]}" )
status=$?
[ "$status" -ne 0 ] && [ "$status" -lt 128 ]
check "a result written to a closed pipe with SIGPIPE ignored exits non-zero (exit $status)" $?

# Room for the program but not for 100,000 thread stacks.
( ulimit -v 4000000; "$scanner" --workers 100000 "$work/tree" > "$work/out" 2> "$work/err" )
status=$?
[ "$status" -eq 1 ] && [ "$(wc -l < "$work/err")" -eq 1 ]
held=$?
check "threads that cannot be started give exit 1 and one line (exit $status: $(head -c 200 "$work/err"))" "$held"

if [ -d /dev/shm ] && [ "$(stat -c %d /dev/shm)" != "$(stat -c %d "$work")" ] && shm="$(mktemp -d /dev/shm/velorin-edges-XXXXXX)"; then
    mkdir -p "$shm/sub"
    head -c 5000 /dev/zero > "$shm/one"
    head -c 7000 /dev/zero > "$shm/sub/two"
    ln -s "$shm" "$work/link"
    totals() { "$scanner" "$1" | tail -n 1 | sed -E 's/ seconds=.*//'; }
    through_link="$(totals "$work/link")"
    direct="$(totals "$shm")"
    [ "$through_link" = "$direct" ] && [[ "$direct" == "result items=4 "* ]]
    check "a root linked to another file system gives its target's totals ($through_link | $direct)" $?
else
    echo "skip a root linked to another file system: no /dev/shm on another file system here"
fi
exit "$failed"
