#!/usr/bin/env bash
# Another X client rewrites the desktop's settings (XSETTINGS) without pause while the real
# program runs: does the program keep answering, and what does its memory do? On a private Xvfb
# with Openbox and a private session bus with the actions service, from a scratch home.
#   bench/flood-xsettings.sh [seconds [rate]]   (default 10 s, unpaced)
# FLOOD_BUILD=DIR takes the programs as already built in DIR (src/ordalux,
# bench/bench_xsettings_flood); else they are built in build/release first (the README's build).
# Prints the flooder's rate, each answer time of `ordalux action scenes` (asked once before, every
# half second during the flood and for 5 s after it) with the program's resident memory at that moment, and
# the memory at the start, at its highest and at the end.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FLOOD_BUILD:-$root/build/release}"
seconds="${1:-10}"
rate="${2:-0}"

for tool in Xvfb openbox dbus-daemon; do
  if ! command -v "$tool" >/dev/null; then
    echo "flood-xsettings: $tool is missing (apt-get install xvfb openbox dbus)" >&2
    exit 1
  fi
done
if [ -z "${FLOOD_BUILD:-}" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORDALUX_WERROR=ON -DORDALUX_UNITY_BUILD=ON -DORDALUX_BENCHMARKS=ON >/dev/null
  cmake --build "$build" --parallel 3 --target ordalux bench_xsettings_flood >/dev/null
fi
program="$build/src/ordalux"
flood="$build/bench/bench_xsettings_flood"

# Everything goes to a scratch home, never the user's; every process started here is ended by
# its own id.
scratch="$(mktemp -d)"
pids=()
program_pid=""
flood_pid=""
cleanup() {
  exec 5>&- 2>/dev/null || true
  [ -n "$flood_pid" ] && kill "$flood_pid" 2>/dev/null || true
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
    kill -TERM "$program_pid" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$program_pid" 2>/dev/null || true
  fi
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

export HOME="$scratch" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
export XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$XDG_RUNTIME_DIR" "$scratch/data/Ordalux" "$scratch/config/Ordalux"
chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY SESSION_MANAGER
echo '{"hasOnboarded": true}' >"$scratch/config/Ordalux/preferences.json"

Xvfb -displayfd 3 -screen 0 1920x1080x24 +extension RANDR -nolisten tcp -noreset >/dev/null 2>&1 \
  3>"$scratch/display" &
xvfb_pid=$!
pids+=("$xvfb_pid")
for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
if ! [ -s "$scratch/display" ]; then echo "flood-xsettings: Xvfb did not start" >&2; exit 1; fi
export DISPLAY=":$(head -n1 "$scratch/display")"
openbox >/dev/null 2>&1 &
pids+=($!)
dbus-daemon --session --print-address=3 --nofork --nopidfile 3>"$scratch/bus" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$scratch/bus" ] && break; sleep 0.1; done
DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$scratch/bus")"
export DBUS_SESSION_BUS_ADDRESS
sleep 1

rss() { awk '/^VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$1/status" 2>/dev/null || echo "?"; }
# One call's answer time in seconds ("none" when it failed or took over 60 s).
ask() {
  local t0 t1
  t0="$(date +%s.%N)"
  if timeout 60 "$program" action scenes >/dev/null 2>&1; then
    t1="$(date +%s.%N)"
    awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.3f", b - a}'
  else
    echo "none"
  fi
}

"$program" >>"$scratch/ordalux.log" 2>&1 &
program_pid=$!
for _ in $(seq 300); do
  "$program" action scenes >/dev/null 2>&1 && break
  kill -0 "$program_pid" 2>/dev/null || { cat "$scratch/ordalux.log" >&2; exit 1; }
  sleep 0.2
done
sleep 3
start_rss="$(rss "$program_pid")"
peak_rss="$start_rss"
echo "start: program ${start_rss} MiB, Xvfb $(rss "$xvfb_pid") MiB"

report() {  # phase answer
  local now
  now="$(rss "$program_pid")"
  awk -v a="$now" -v b="$peak_rss" 'BEGIN {exit !(a > b)}' && peak_rss="$now"
  printf '%-6s answer %7s s   program %6s MiB   Xvfb %6s MiB\n' "$1" "$2" "$now" "$(rss "$xvfb_pid")"
}
# The longer of two answer times ("none" is longest).
slower() {
  if [ "$1" = none ] || [ "$2" = none ]; then echo none; else awk -v a="$1" -v b="$2" 'BEGIN {print (a > b) ? a : b}'; fi
}
report before "$(ask)"

# The flooder takes the selection and keeps it (with the table it wrote last) until fd 5 closes.
mkfifo "$scratch/hold"
"$flood" "$seconds" 0 "$rate" <"$scratch/hold" >"$scratch/flood.out" 2>&1 &
flood_pid=$!
exec 5>"$scratch/hold"
slowest_during=0
while [ ! -s "$scratch/flood.out" ]; do
  answer="$(ask)"
  report during "$answer"
  slowest_during="$(slower "$slowest_during" "$answer")"
  sleep 0.5
done
echo "flooder: $(cat "$scratch/flood.out")"
slowest_after=0
for _ in $(seq 10); do
  answer="$(ask)"
  report after "$answer"
  slowest_after="$(slower "$slowest_after" "$answer")"
  sleep 0.5
done
end_rss="$(rss "$program_pid")"
echo "slowest answer: ${slowest_during} s during the flood, ${slowest_after} s after it"
echo "program memory: ${start_rss} MiB at the start, ${peak_rss} MiB at the highest, ${end_rss} MiB at the end"
