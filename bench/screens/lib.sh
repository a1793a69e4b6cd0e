# Shared by shoot.sh and make-seed.sh: a private X display with a window manager, a tray, two
# client windows and a private session bus, in a fresh home seeded from $SHOTS/seed.
# Everything started here is recorded in PIDS and ended by stop_all (by pid only).

SHOTS=${SHOTS:-$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)}
PIDS=()
SCREEN_W=1440
SCREEN_H=900

log() { printf '%s %s\n' "$(date -u +%H:%M:%S)" "$*" >&2; }
die() { log "FAIL: $*"; exit 1; }

# wait_for SECONDS DESCRIPTION COMMAND...: polls COMMAND every 0.1 s until it succeeds.
wait_for() {
    local timeout=$1 what=$2
    shift 2
    local deadline=$((SECONDS + timeout))
    until "$@" >/dev/null 2>&1; do
        ((SECONDS < deadline)) || die "timed out after ${timeout}s waiting for $what"
        sleep 0.1
    done
}

stop_all() {
    local i
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
        kill "${PIDS[i]}" 2>/dev/null
    done
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
        local n=0
        while kill -0 "${PIDS[i]}" 2>/dev/null && ((n < 30)); do sleep 0.1; n=$((n + 1)); done
        kill -9 "${PIDS[i]}" 2>/dev/null
    done
    PIDS=()
}

# start_env WORKDIR MODE(light|dark) [compositor]
start_env() {
    WORK=$1
    local mode=$2 compositor=${3:-}
    mkdir -p "$WORK"
    export HOME=$WORK/home
    export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
    export XDG_RUNTIME_DIR=$WORK/run
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    if [ -d "$SHOTS/seed/home" ]; then cp -a "$SHOTS/seed/home/." "$HOME/"; fi
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
    export XDG_DATA_DIRS=/usr/local/share:/usr/share XDG_CONFIG_DIRS=/etc/xdg
    export TZ=UTC LANG=C.UTF-8 LC_ALL=C.UTF-8 LANGUAGE=
    unset XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION WAYLAND_DISPLAY XDG_SESSION_TYPE \
        QT_STYLE_OVERRIDE GTK_THEME QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI \
        SESSION_MANAGER KDE_FULL_SESSION KDE_SESSION_VERSION QT_QPA_PLATFORMTHEME GNOME_DESKTOP_SESSION_ID \
        DBUS_SESSION_BUS_ADDRESS DISPLAY XAUTHORITY
    export QT_QPA_PLATFORM=xcb QT_AUTO_SCREEN_SCALE_FACTOR=0 QT_ENABLE_HIGHDPI_SCALING=0
    if [ "$mode" = dark ]; then
        # Qt 6.4 on X11 takes a desktop palette only from a platform theme; the KDE one (built
        # into Qt, no plugin needed) reads its colours from kdeglobals.
        export QT_QPA_PLATFORMTHEME=kde KDE_SESSION_VERSION=5
        cp "$SHOTS/seed/kdeglobals-dark" "$XDG_CONFIG_HOME/kdeglobals"
    fi

    # X server: the first free display number, told on a descriptor.
    : >"$WORK/display"
    Xvfb -displayfd 9 -screen 0 ${SCREEN_W}x${SCREEN_H}x24 -dpi 96 -nolisten tcp -noreset \
        9>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    PIDS+=($!)
    wait_for 20 "Xvfb" test -s "$WORK/display"
    export DISPLAY=:$(head -n1 "$WORK/display" | tr -d '[:space:]')
    wait_for 10 "X server on $DISPLAY" xdpyinfo
    log "X server on $DISPLAY ($mode)"
    xsetroot -solid '#3a5a70'

    # Private session bus.
    local bus
    bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || die "dbus-daemon"
    export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
    PIDS+=($(sed -n 2p <<<"$bus"))

    log "session bus up"
    openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
    PIDS+=($!)
    wait_for 10 "openbox" sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"
    sleep 0.3
    kill -0 "${PIDS[-1]}" 2>/dev/null || die "openbox ended: $(cat "$WORK/openbox.log")"
    if [ "$compositor" = compositor ]; then
        xcompmgr >"$WORK/xcompmgr.log" 2>&1 &
        PIDS+=($!)
        wait_for 10 "xcompmgr" sh -c "xprop -root | grep -q '_NET_WM_CM_S0\|_XROOTPMAP' || xdpyinfo -ext Composite >/dev/null"
    fi
    log "window manager up"
    trayer --edge top --align right --widthtype request --height 26 --SetDockType true \
        --SetPartialStrut true --transparent false --tint 0x303030 --expand true >"$WORK/trayer.log" 2>&1 &
    PIDS+=($!)
    wait_for 10 "the tray" sh -c "xprop -root | grep -q '_NET_SYSTEM_TRAY_S0' || xdotool search --classname trayer"
    log "tray up"
    # Two client windows at fixed places: what the desk and the scenes hold.
    xlogo -geometry 360x300+80+120 >/dev/null 2>&1 &
    PIDS+=($!)
    xclock -geometry 240x240+700+380 >/dev/null 2>&1 &
    PIDS+=($!)
    wait_for 10 "xlogo" xdotool search --onlyvisible --classname '^xlogo$'
    wait_for 10 "xclock" xdotool search --onlyvisible --classname '^xclock$'
}

# start_program BIN: the real program on this display.
start_program() {
    # Applications the program sees: a fixed set, so the preset gallery does not follow what the
    # machine happens to have installed. Everything else in /usr/share (icon themes, GSettings
    # schemas, ...) is the system's.
    local share=$WORK/share
    mkdir -p "$share"
    ln -s /usr/share/* "$share/"
    rm -f "$share/applications"
    ln -s "$SHOTS/seed/applications" "$share/applications"
    XDG_DATA_DIRS=$share "$1" >"$WORK/ordalux.log" 2>&1 &
    PROGRAM_PID=$!
    PIDS+=($PROGRAM_PID)
    log "program started (pid $PROGRAM_PID): $1"
}

# many_scenes FILE COUNT: fills the scene file up to COUNT scenes on the desk of its first scene,
# copies of that scene named "Scene 0004" and on, without hot keys.
many_scenes() {
    python3 - "$1" "$2" <<'PY' || die "could not write $1"
import json, sys, uuid
path, count = sys.argv[1], int(sys.argv[2])
with open(path) as f:
    data = json.load(f)
first = data["scenes"][0]
for n in range(len(data["scenes"]) + 1, count + 1):
    scene = json.loads(json.dumps(first))
    scene.pop("hotKey", None)
    scene["id"] = str(uuid.UUID(int=n)).upper()
    scene["name"] = f"Scene {n:04d}"
    scene["layout"]["layoutName"] = scene["name"]
    data["scenes"].append(scene)
with open(path, "w") as f:
    json.dump(data, f, indent=2, sort_keys=True)
PY
    log "$2 scenes in $1"
}
