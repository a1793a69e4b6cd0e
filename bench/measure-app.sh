#!/usr/bin/env bash
# Measures what the running program costs: resident memory after start-up and after ten panel
# openings, the time from start to an open panel, the share of a core and the wake-ups a second
# while the welcome window of a first run loops its drawing and once it is closed (20 s each, or
# ORDALUX_MEASURE_WELCOME_SECONDS), and how often it wakes while idle (the panel and the welcome
# window closed, no trigger set; over a minute, or the seconds given). Every run is a first run,
# with data and configuration folders of its own. On a private Xvfb with Openbox when they are
# installed (the real X11 backend, the xcb platform); otherwise offscreen on the simulated
# desktop. Builds bench_measure_app in build/release first.
#   bench/measure-app.sh [runs] [idle seconds] [--calendar-trigger]
#       (default 3 runs of 60 idle seconds; every run is printed)
# With --calendar-trigger the program starts with an enabled calendar trigger, so the calendar
# monitor starts and reaches the calendar service (Evolution Data Server) at once.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/release"
runs=3
idle=60
calendar=false
numbers=0
for argument in "$@"; do
  case "$argument" in
    --calendar-trigger) calendar=true ;;
    *) if [ "$numbers" -eq 0 ]; then runs="$argument"; else idle="$argument"; fi
       numbers=$((numbers + 1)) ;;
  esac
done
export ORDALUX_MEASURE_IDLE_SECONDS="$idle"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORDALUX_WERROR=ON -DORDALUX_UNITY_BUILD=ON -DORDALUX_BENCHMARKS=ON >/dev/null
cmake --build "$build" --parallel 3 --target bench_measure_app >/dev/null
program="$build/bench/bench_measure_app"

# Files of the measured runs go to a scratch home, never the user's.
scratch="$(mktemp -d)"
xvfb_pid=""
wm_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
export HOME="$scratch"
# Fresh data and configuration folders: a first run, which shows the welcome window.
first_run() {
  export XDG_DATA_HOME="$scratch/run$1/data" XDG_CONFIG_HOME="$scratch/run$1/config"
  mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
  if $calendar; then
    mkdir -p "$XDG_DATA_HOME/Ordalux"
    cat >"$XDG_DATA_HOME/Ordalux/triggers.json" <<'JSON'
[{"enabled": true, "id": "22222222-2222-4222-8222-222222222222", "kind": {"calendarVideo": {"leadMinutes": 5}},
  "sceneID": "AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA"}]
JSON
  fi
}
unset WAYLAND_DISPLAY

if command -v Xvfb >/dev/null; then
  Xvfb -displayfd 3 -screen 0 1920x1080x24 +extension RANDR -nolisten tcp >/dev/null 2>&1 3>"$scratch/display" &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
  if [ -s "$scratch/display" ]; then
    export DISPLAY=":$(head -n1 "$scratch/display")"
    if command -v openbox >/dev/null; then openbox >/dev/null 2>&1 & wm_pid=$!; sleep 0.5; fi
  else
    echo "measure-app: Xvfb did not start; measuring offscreen on the simulated desktop"
    unset DISPLAY
  fi
else
  unset DISPLAY
fi

for i in $(seq "$runs"); do
  echo "run $i:"
  first_run "$i"
  "$program" | sed 's/^/  /'
done
