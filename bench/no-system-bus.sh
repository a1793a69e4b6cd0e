#!/usr/bin/env bash
# Runs the real program idle without a system bus (its address names a socket that is not there,
# or one that a daemon that crashed left behind, which nobody listens on) and prints, each minute,
# its resident memory, its anonymous memory and its threads, in KiB: a program that looks for the
# missing bus should cost nothing that grows. On a private Xvfb with Openbox, without a session
# bus; the files go to a scratch home.
#   bench/no-system-bus.sh [minutes] [program] [missing|left]
#       (default 15 minutes, build/release/src/ordalux, missing)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
minutes="${1:-15}"
program="${2:-$root/build/release/src/ordalux}"
socket="${3:-missing}"
case "$socket" in
  missing) ;;
  left) command -v python3 >/dev/null || { echo "no-system-bus: python3 is missing" >&2; exit 1; } ;;
  *) echo "no-system-bus: the socket is missing or left, not $socket" >&2; exit 1 ;;
esac
for tool in Xvfb openbox; do
  command -v "$tool" >/dev/null || { echo "no-system-bus: $tool is missing" >&2; exit 1; }
done
[ -x "$program" ] || { echo "no-system-bus: build the program first ($program)" >&2; exit 1; }

# Every process started here is ended by its own id.
scratch="$(mktemp -d)"
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do wait "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

export HOME="$scratch" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
export XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$XDG_RUNTIME_DIR" "$scratch/config/Ordalux"
chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY SESSION_MANAGER
echo '{"hasOnboarded": true}' >"$scratch/config/Ordalux/preferences.json"
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$scratch/no-system-bus"
# A socket bound and closed without listening: its file stays, and connects to it are refused.
if [ "$socket" = left ]; then
  python3 -c 'import socket, sys; s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.close()' \
    "$scratch/no-system-bus"
fi
export DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/no-session-bus"

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 3>"$scratch/display" &
pids+=($!)
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { echo "no-system-bus: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$scratch/display")"
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

"$program" >"$scratch/ordalux.out" 2>&1 &
program_pid=$!
pids+=("$program_pid")
sleep 5

sample() {
  awk -v m="$1" -v maps="$(wc -l <"/proc/$program_pid/maps")" \
    '/^VmRSS:/ {rss = $2} /^RssAnon:/ {anon = $2} /^Threads:/ {threads = $2}
    END {printf "minute %3d: RSS %7d KiB, anonymous %7d KiB, threads %2d, mappings %4d\n", m, rss, anon, threads, maps}' \
    "/proc/$program_pid/status"
}
start="$(date +%s)"
first_anon=""
for m in $(seq 0 "$minutes"); do
  sleep $((start + m * 60 - $(date +%s) > 0 ? start + m * 60 - $(date +%s) : 0))
  kill -0 "$program_pid" 2>/dev/null || { echo "no-system-bus: the program ended" >&2; cat "$scratch/ordalux.out" >&2; exit 1; }
  sample "$m"
  anon="$(awk '/^RssAnon:/ {print $2}' "/proc/$program_pid/status")"
  [ -n "$first_anon" ] || first_anon="$anon"
done
echo "anonymous memory over $minutes minutes: $((anon - first_anon)) KiB"
echo "log: $(grep -c "system bus" "$scratch/data/Ordalux/app.log" 2>/dev/null || echo 0) system-bus line(s)"
