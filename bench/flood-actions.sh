#!/usr/bin/env bash
# A script floods the program's actions on the session bus and the program is ended (SIGTERM) in
# the middle of it, as at a logout: how long does the quit take, does it exit 0, and is every save
# the program acknowledged on disk? The real program on a private Xvfb with Openbox and a private
# session bus, from a scratch home.
#   bench/flood-actions.sh [calls [clients [seconds]]] [--give-up]
# `clients` connections (default 1) send `calls` calls between them (default 100,000) without
# waiting for answers, every 500th a save (bench_actions_flood); SIGTERM comes `seconds` after the
# flood began (default 20). With --give-up the calls give up after the bus library's default
# timeout (25 s) and the clients leave once every call has an outcome (SIGTERM after that, say 40).
# FLOOD_BUILD=DIR takes the programs as already built in DIR (src/ordalux,
# bench/bench_actions_flood); else they are built in build/release first (the README's build).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FLOOD_BUILD:-$root/build/release}"
give_up=""
args=()
for arg in "$@"; do
  if [ "$arg" = --give-up ]; then give_up=--give-up; else args+=("$arg"); fi
done
calls="${args[0]:-100000}"
clients="${args[1]:-1}"
seconds="${args[2]:-20}"

for tool in Xvfb openbox dbus-daemon; do
  if ! command -v "$tool" >/dev/null; then
    echo "flood-actions: $tool is missing (apt-get install xvfb openbox dbus)" >&2
    exit 1
  fi
done
if [ -z "${FLOOD_BUILD:-}" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORDALUX_WERROR=ON -DORDALUX_UNITY_BUILD=ON -DORDALUX_BENCHMARKS=ON >/dev/null
  cmake --build "$build" --parallel 3 --target ordalux bench_actions_flood >/dev/null
fi
program="$build/src/ordalux"
flood="$build/bench/bench_actions_flood"

# Everything goes to a scratch home, never the user's; every process started here is ended by
# its own id.
scratch="$(mktemp -d)"
pids=()
program_pid=""
flood_pid=""
cleanup() {
  [ -n "$flood_pid" ] && kill "$flood_pid" 2>/dev/null || true
  [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null || true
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
pids+=($!)
for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
if ! [ -s "$scratch/display" ]; then echo "flood-actions: Xvfb did not start" >&2; exit 1; fi
export DISPLAY=":$(head -n1 "$scratch/display")"
openbox >/dev/null 2>&1 &
pids+=($!)
dbus-daemon --session --print-address=3 --nofork --nopidfile 3>"$scratch/bus" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$scratch/bus" ] && break; sleep 0.1; done
DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$scratch/bus")"
export DBUS_SESSION_BUS_ADDRESS
sleep 1

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN {printf "%.2f", b - a}'; }

"$program" >>"$scratch/ordalux.log" 2>&1 &
program_pid=$!
for _ in $(seq 300); do
  "$program" action scenes >/dev/null 2>&1 && break
  kill -0 "$program_pid" 2>/dev/null || { cat "$scratch/ordalux.log" >&2; exit 1; }
  sleep 0.2
done
sleep 3

"$flood" "$calls" "$clients" 500 "$scratch/saved" $give_up >"$scratch/flood.out" 2>&1 &
flood_pid=$!
sleep "$seconds"

quit_start="$(now)"
kill -TERM "$program_pid"
# Waited for up to 10 minutes; a program still running then is killed and reported.
status=""
for _ in $(seq 6000); do
  if ! kill -0 "$program_pid" 2>/dev/null; then
    status=0
    wait "$program_pid" || status=$?
    break
  fi
  sleep 0.1
done
quit_took="$(since "$quit_start")"
if [ -z "$status" ]; then
  kill -KILL "$program_pid" 2>/dev/null || true
  status="killed"
fi
program_pid=""

for _ in $(seq 1200); do kill -0 "$flood_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$flood_pid" 2>/dev/null; then
  echo "flooder: still waiting for answers 2 minutes after the quit"
else
  flood_pid=""
  echo "flooder: $(cat "$scratch/flood.out")"
fi
echo "quit: SIGTERM ${seconds} s into the flood, exited after ${quit_took} s with status ${status}"

# Every save the program acknowledged is in its scenes file.
touch "$scratch/saved"
scenes="$scratch/data/Ordalux/scenes.json"
grep -oE 'Flood-[0-9]+-[0-9]+' "$scenes" 2>/dev/null | sort -u >"$scratch/stored" || true
sort -u "$scratch/saved" >"$scratch/acknowledged"
missing="$(comm -23 "$scratch/acknowledged" "$scratch/stored" | wc -l)"
echo "saves: $(wc -l <"$scratch/acknowledged") acknowledged, $(wc -l <"$scratch/stored") on disk, ${missing} acknowledged but missing"
