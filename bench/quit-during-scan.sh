#!/usr/bin/env bash
# Quits the application with SIGTERM while it scans TREE, from a home folder made for the run, and
# prints how long the process took to exit after the signal, its exit status, and what it left in its
# data and cache folders (no temporary file and no saved scan of the stopped scan may remain).
# Needs a display or xvfb-run (installed by scripts/deps.sh).
#
#   bench/quit-during-scan.sh TREE [build-dir] [seconds-before-quit]
set -euo pipefail
tree="${1:?usage: quit-during-scan.sh TREE [build-dir] [seconds-before-quit]}"
build="${2:-build}"
wait_seconds="${3:-1.5}"

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" XDG_CONFIG_HOME="$home/.config"
export XDG_RUNTIME_DIR="$home/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

runner=()
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then runner=(xvfb-run -a); fi
"${runner[@]}" "$build/bin/velorin" "$tree" > "$home/out.txt" 2>&1 &
launcher=$!
# The application itself, below xvfb-run when it is used.
app=""
for _ in $(seq 1 100); do
    app="$(pgrep -n -f "^$build/bin/velorin $tree\$" || true)"
    [[ -n "$app" ]] && break
    sleep 0.05
done
[[ -n "$app" ]] || { echo "velorin did not start"; cat "$home/out.txt"; exit 1; }
sleep "$wait_seconds"
threads="$(ls "/proc/$app/task" | wc -l)"
start="$(date +%s%N)"
kill -TERM "$app"
status=0
while kill -0 "$app" 2> /dev/null; do sleep 0.005; done
end="$(date +%s%N)"
wait "$launcher" || status=$?
left="$(find "$XDG_DATA_HOME" "$XDG_CACHE_HOME" -type f 2> /dev/null | grep -v '/logs\?/' || true)"
echo "quit-during-scan tree=$tree threads_at_signal=$threads exit_ms=$(( (end - start) / 1000000 )) status=$status"
echo "files left in the data and cache folders:"
echo "${left:-  (none)}"
