#!/usr/bin/env bash
# Drives the real program through a long session and prints its resident memory every minute, to
# see whether it grows. On a private Xvfb with two RandR monitors, Openbox, a system tray (trayer)
# and a compositing manager (xcompmgr -c), with the actions service on a private session bus.
# Every minute it opens and closes the panel, Settings (with Identify) and Layouts (and drags a
# window in Scene Studio), applies and reverts scenes, stashes the desk and brings it back,
# unplugs the second display and plugs it back; a time trigger fires every minute; one scene sets
# a large desktop picture. Nothing in the loop adds data (no scene is saved there), so what the
# program holds should level off after the first minutes.
#   bench/soak-app.sh [minutes]          (default 30)
# Settings in the environment:
#   SOAK_SHOTS=DIR     a screenshot (XWD) of each step of the first round goes to DIR
#   SOAK_WRAP=TOOL     runs the measured program under a tool, e.g. "heaptrack -o /tmp/ordalux"
#                      or "valgrind --tool=massif"
#   SOAK_KILL=1        ends the program with SIGKILL rather than SIGTERM, so that a heap
#                      profiler's "leaked" is what the program held at the end
#   SOAK_IDLE=1        only starts the program and samples it (a baseline, or a desk to drive
#                      by hand)
#   SOAK_PICTURE=FILE  the desktop picture the first scene sets each time it is applied (by
#                      default a 3840 x 2160 one made for the run; "none": no picture)
#   SOAK_DISPLAY=N     uses display :N (else the X server picks a free one)
#   SOAK_KEEP=1        keeps the scratch home (logs, data files) and says where
#   SOAK_BUILD=DIR     takes the programs as already built in DIR (src/ordalux,
#                      tests/ordalux_x11_test_client); else they are built in build/release first
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SOAK_BUILD:-$root/build/release}"
minutes="${1:-30}"
shots="${SOAK_SHOTS:-}"
wrap="${SOAK_WRAP:-}"

for tool in Xvfb openbox trayer xcompmgr xdotool xrandr dbus-daemon; do
  if ! command -v "$tool" >/dev/null; then
    echo "soak-app: $tool is missing (apt-get install xvfb openbox trayer xcompmgr xdotool x11-xserver-utils dbus)" >&2
    exit 1
  fi
done

if [ -z "${SOAK_BUILD:-}" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORDALUX_WERROR=ON -DORDALUX_UNITY_BUILD=ON -DORDALUX_BENCHMARKS=ON >/dev/null
  cmake --build "$build" --parallel 3 --target ordalux ordalux_x11_test_client >/dev/null
fi
program="$build/src/ordalux"
client="$build/tests/ordalux_x11_test_client"

# Everything goes to a scratch home, never the user's; every process started here is ended by
# its own id.
scratch="$(mktemp -d)"
pids=()
program_pid=""
sampler_pid=""
cleanup() {
  [ -n "$sampler_pid" ] && kill "$sampler_pid" 2>/dev/null || true
  # Ended at once, so a heap profiler sees what the program still held (not what its quit freed).
  [ -n "${SOAK_KILL:-}" ] && [ -n "$program_pid" ] && kill -KILL "$(measured_pid)" 2>/dev/null || true
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
    kill -TERM "$program_pid" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$program_pid" 2>/dev/null || true
  fi
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  if [ -n "${SOAK_KEEP:-}" ]; then echo "soak-app: kept $scratch"; else rm -rf "$scratch"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

export HOME="$scratch" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
export XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$XDG_RUNTIME_DIR" "$scratch/data/Ordalux" "$scratch/data/applications" "$scratch/config/Ordalux"
chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY SESSION_MANAGER
echo '{"hasOnboarded": true}' >"$scratch/config/Ordalux/preferences.json"

# Two monitors side by side on one screen, as the X11 tests lay them out.
width_left=1920 width_right=1440
if [ -n "${SOAK_DISPLAY:-}" ]; then
  echo "$SOAK_DISPLAY" >"$scratch/display"
  Xvfb ":$SOAK_DISPLAY" -screen 0 "$((width_left + width_right))x1080x24" +extension RANDR -nolisten tcp -noreset \
    ${shots:+-fbdir "$scratch"} >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$SOAK_DISPLAY" ] && break; sleep 0.1; done
else
  Xvfb -displayfd 3 -screen 0 "$((width_left + width_right))x1080x24" +extension RANDR -nolisten tcp -noreset \
    ${shots:+-fbdir "$scratch"} >/dev/null 2>&1 3>"$scratch/display" &
  pids+=($!)
  for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
fi
if ! [ -s "$scratch/display" ]; then echo "soak-app: Xvfb did not start" >&2; exit 1; fi
export DISPLAY=":$(head -n1 "$scratch/display")"
monitors() { xrandr --listmonitors | head -n1 | awk '{print $2}'; }
plug_right() { xrandr --setmonitor RIGHT "$width_right/381x900/238+$width_left+0" none >/dev/null; }
# Monitors set by a client outlive it only on a server that does not reset when its last client
# goes (-noreset); asked until both are there all the same.
for _ in $(seq 20); do
  [ "$(monitors)" = 2 ] && break
  xrandr --setmonitor LEFT "$width_left/508x1080/286+0+0" screen >/dev/null
  plug_right
  sleep 0.1
done
if [ "$(monitors)" != 2 ]; then echo "soak-app: the two monitors could not be set" >&2; exit 1; fi

openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
xcompmgr -c >/dev/null 2>&1 &
pids+=($!)
trayer --edge top --align right --widthtype request --height 28 --SetDockType true --SetPartialStrut true \
  --transparent false >/dev/null 2>&1 &
pids+=($!)

dbus-daemon --session --print-address=3 --nofork --nopidfile 3>"$scratch/bus" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$scratch/bus" ] && break; sleep 0.1; done
DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$scratch/bus")"
export DBUS_SESSION_BUS_ADDRESS

# Two applications of the desk: the X11 tests' client, installed as desktop entries so a scene
# can open them again after quitting them.
make_app() {  # id class title x y w h
  cat >"$scratch/data/applications/$1.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=$3
Exec=$client --class $1,$2 --stay --window $3,$4,$5,$6,$7
StartupWMClass=$2
ENTRY
  setsid "$client" --class "$1,$2" --stay --window "$3,$4,$5,$6,$7" </dev/null >/dev/null 2>&1 &
  pids+=($!)
}
make_app soak-notes SoakNotes Notes 120 140 700 500
make_app soak-sketch SoakSketch Sketch 2100 160 800 600
sleep 1

action() { "$program" action "$@" >/dev/null 2>&1 || true; }
start_program() {  # [wrap]: the measured start runs under SOAK_WRAP
  # shellcheck disable=SC2086
  ${1:-} "$program" >>"$scratch/ordalux.log" 2>&1 &
  program_pid=$!
  for _ in $(seq 300); do
    "$program" action scenes >/dev/null 2>&1 && return 0
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.2
  done
  echo "soak-app: the program did not start; its output:" >&2
  cat "$scratch/ordalux.log" >&2
  exit 1
}
# The real process under a wrapper (heaptrack and valgrind start it below them): the one
# descendant running the program's file (valgrind's tools keep the program's name instead).
measured_pid() {
  local queue=("$program_pid") pid child
  [ -n "$wrap" ] || { echo "$program_pid"; return; }
  while [ "${#queue[@]}" -gt 0 ]; do
    pid="${queue[0]}"
    queue=("${queue[@]:1}")
    if [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$(readlink -f "$program")" ] ||
      [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "ordalux" ] && [ "$pid" != "$program_pid" ]; then
      echo "$pid"
      return
    fi
    for child in $(pgrep -P "$pid" 2>/dev/null || true); do queue+=("$child"); done
  done
  echo "$program_pid"
}

# A first run saves two scenes, one per arrangement of the windows; the measured run starts
# again with a time trigger for every minute of the session, turn about on the two scenes.
start_program
sleep 3
notes="$(xdotool search --classname soak-notes | head -n1)"
sketch="$(xdotool search --classname soak-sketch | head -n1)"
action save "Soak Left"
xdotool windowmove "$notes" 2000 200 windowmove "$sketch" 100 100
sleep 1
action save "Soak Right"
mapfile -t scene_ids < <("$program" action scenes | cut -f3)
if [ "${#scene_ids[@]}" -lt 2 ]; then echo "soak-app: the scenes were not saved" >&2; exit 1; fi
kill -TERM "$program_pid"
wait "$program_pid" 2>/dev/null || true
{
  echo "["
  for k in $(seq 1 $((minutes + 1))); do
    at="$(date -d "+$k minutes" +'%-H %-M')"
    [ "$k" -gt 1 ] && echo ","
    printf '{"enabled": true, "id": "%s", "kind": {"time": {"hour": %d, "minute": %d, "weekdays": []}}, "sceneID": "%s"}' \
      "$(cat /proc/sys/kernel/random/uuid)" ${at} "${scene_ids[$((k % 2))]}"
  done
  echo "]"
} >"$scratch/data/Ordalux/triggers.json"
# The first scene sets a desktop picture the size of a 4K photo each time it is applied.
picture="${SOAK_PICTURE:-$scratch/picture.ppm}"
if [ "$picture" = "$scratch/picture.ppm" ]; then
  { printf 'P6\n3840 2160\n255\n'; head -c $((3840 * 2160 * 3)) /dev/urandom; } >"$picture"
fi
if [ "$picture" != none ]; then
  sed -i "s|\"name\": \"Soak Left\"|\"wallpaperPath\": \"$picture\", \"name\": \"Soak Left\"|" \
    "$scratch/data/Ordalux/scenes.json"
fi
start_program "$wrap"

shot_index=0
shot() {
  [ -n "$shots" ] || return 0
  [ "$round" -eq 1 ] || return 0
  shot_index=$((shot_index + 1))
  local name
  name="$(printf '%s/%02d-%s' "$shots" "$shot_index" "$1")"
  mkdir -p "$shots"
  cp "$scratch/Xvfb_screen0" "$name.xwd"
}

# The program's visible windows and their frames: "id x y w h" per line.
own_windows() {
  local w geometry
  # A window may go while it is asked about (xdotool then fails): it is left out.
  for w in $(xdotool search --onlyvisible --pid "$(measured_pid)" 2>/dev/null || true); do
    geometry="$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)" || continue
    eval "$geometry"
    echo "$w $X $Y $WIDTH $HEIGHT"
  done
}
# The tray icon: the middle of the program's own small window that the tray holds.
click_tray() {
  local at
  at="$(own_windows | awk '$4 <= 64 && $5 <= 64 {print $2 + int($4 / 2), $3 + int($5 / 2); exit}')"
  [ -n "$at" ] || return 0
  # shellcheck disable=SC2086
  click_at $at 0.8
}
# The open panel: the program's visible window of a panel's size.
panel_frame() { own_windows | awk '$4 >= 200 && $4 < 500 && $5 >= 200 {print; exit}'; }
# A click as a hand makes it: the pointer comes to rest over the spot before the button goes down.
click_at() {
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool click 1
  sleep "${3:-0.6}"
}
drag() {  # from x, y by dx, dy
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $(($1 + $3 * step / 8)) $(($2 + $4 * step / 8))
    sleep 0.05
  done
  xdotool mouseup 1
  sleep 0.5
}
# Opens the panel and clicks one of its last rows, counted from the bottom (1: Quit, 2: Check for
# Updates…, 3: Settings…, 4: Layouts…).
panel_row() {
  click_tray
  local frame
  frame="$(panel_frame)"
  [ -n "$frame" ] || return 0
  read -r _ px py pw ph <<<"$frame"
  shot panel
  click_at $((px + pw / 4)) $((py + ph - 21 - ($1 - 1) * 28)) 1.5
}
# The program's visible window wider than 500 pixels (Settings or Layouts), waited for a while.
big_window() {
  local frame
  for _ in $(seq 15); do
    frame="$(own_windows | awk '$4 > 500 {print; exit}')"
    [ -n "$frame" ] && break
    sleep 0.2
  done
  echo "$frame"
}
close_window() {
  xdotool windowactivate --sync "$1" 2>/dev/null || true
  xdotool key --clearmodifiers alt+F4
  sleep 1
}

# Settings: every section of the sidebar in turn (Identify on Displays), then closed. (Places
# are relative to the frame xdotool reports for the window.)
settings_round() {
  panel_row 3
  local frame
  frame="$(big_window)"
  [ -n "$frame" ] || return 0
  read -r w x y _ _ <<<"$frame"
  shot settings
  for row in 1 2 3 4 5 0; do
    click_at $((x + 60)) $((y - 5 + row * 32))
    # Displays: Identify labels every monitor for a moment.
    [ "$row" -eq 1 ] && click_at $((x + 838)) $((y + 14)) 3
  done
  shot settings-last
  close_window "$w"
}

# Layouts: Desks, Rules, then Scenes, where the first scene goes into Scene Studio, one of its
# windows is dragged away and back, and Done ends the edit; then closed.
layouts_round() {
  panel_row 4
  local frame
  frame="$(big_window)"
  [ -n "$frame" ] || return 0
  read -r w x y _ _ <<<"$frame"
  shot layouts
  click_at $((x + 58)) $((y + 65))
  click_at $((x + 58)) $((y + 123))
  click_at $((x + 58)) $((y + 94))
  click_at $((x + 358)) $((y + 197))
  click_at $((x + 250)) $((y + 197))
  shot scenes
  click_at $((x + 936)) $((y + 17)) 1
  shot studio
  drag $((x + 320)) $((y + 393)) 40 20
  shot dragged
  drag $((x + 360)) $((y + 413)) -40 -20
  click_at $((x + 936)) $((y + 17))
  close_window "$w"
}

rss_line() {
  local pid
  pid="$(measured_pid)"
  awk -v m="$1" '/^VmRSS:/ {rss = $2} /^VmHWM:/ {hwm = $2}
    END {printf "minute %3d: RSS %7.1f MiB (peak %7.1f MiB)\n", m, rss / 1024, hwm / 1024}' "/proc/$pid/status"
}

start="$(date +%s)"
(
  for m in $(seq 0 "$minutes"); do
    sleep $((start + m * 60 - $(date +%s) > 0 ? start + m * 60 - $(date +%s) : 0))
    rss_line "$m" || exit 0
  done
) &
sampler_pid=$!

round=0
while [ -z "${SOAK_IDLE:-}" ] && [ $(($(date +%s) - start)) -lt $((minutes * 60)) ]; do
  round=$((round + 1))
  if ! kill -0 "$program_pid" 2>/dev/null; then echo "soak-app: the program ended in round $round" >&2; exit 1; fi
  for _ in 1 2 3; do click_tray; click_tray; done
  settings_round
  layouts_round
  action apply "Soak Left"
  sleep 2
  action restore
  sleep 2
  action apply "Soak Right"
  sleep 2
  action restore
  sleep 1
  action stash
  sleep 1
  action stash
  sleep 1
  xrandr --delmonitor RIGHT >/dev/null
  sleep 4
  until [ "$(monitors)" = 2 ]; do plug_right; sleep 0.2; done
  sleep 4
  shot replugged
  # The rest of the minute idle, so a round is about a minute long whatever its steps cost.
  rest=$((start + round * 60 - $(date +%s)))
  [ "$rest" -gt 0 ] && sleep "$rest"
done
wait "$sampler_pid" 2>/dev/null || true
sampler_pid=""
echo "log lines: $(wc -l <"$scratch/data/Ordalux/app.log" 2>/dev/null || echo 0)"
