#!/usr/bin/env bash
# shoot.sh BIN OUTDIR [dark] [compositor] [many] [focus]
#
# Runs the real program BIN on a private Xvfb display (Openbox, a trayer tray, xlogo and xclock,
# a private session bus, a fresh home seeded from seed/ every run), opens the Settings window
# from the tray icon's panel and the Layouts window the same way, visits every section and pane
# and saves one PNG per view into OUTDIR (the window's client area as the screen shows it).
#   dark        the KDE platform theme with a dark kdeglobals (Qt 6.4 takes the palette only
#               from a platform theme on X11)
#   compositor  xcompmgr runs as well
#   many        the current desk holds 1,000 scenes (the three seeded ones and 997 more)
#   focus       the keyboard's route instead: the windows walked with Tab, the arrows and Space,
#               shot with the focus ring on the sidebar, a switch, a link, a sheet's button, an
#               alert's button, an inset sidebar row, a chip and the Rules page's last control
# Prints each shot; exits non-zero when a window or a view did not appear.
set -u -o pipefail

USAGE="usage: shoot.sh BIN OUTDIR [dark] [compositor] [many] [focus]"
BIN=$(readlink -f "${1:?$USAGE}")
OUT=${2:?$USAGE}
MODE=light
COMPOSITOR=
MANY=
FOCUS=
for arg in "${@:3}"; do
    case $arg in
        dark) MODE=dark ;;
        light) MODE=light ;;
        compositor) COMPOSITOR=compositor ;;
        many) MANY=1 ;;
        focus) FOCUS=1 ;;
        *) echo "shoot.sh: unknown option $arg" >&2; exit 2 ;;
    esac
done
[ -x "$BIN" ] || { echo "shoot.sh: $BIN is not executable" >&2; exit 2; }

SHOTS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$SHOTS/lib.sh"

mkdir -p "$OUT"
OUT=$(readlink -f "$OUT")
rm -f "$OUT"/*.png
WORKDIR=$(mktemp -d /tmp/ordalux-shots.XXXXXX)
KEEP_WORK=${KEEP_WORK:-}
finish() {
    local status=$?
    stop_all
    if [ $status -ne 0 ]; then
        log "program output: $(tail -5 "$WORKDIR/ordalux.log" 2>/dev/null)"
        log "work folder kept: $WORKDIR"
    elif [ -z "$KEEP_WORK" ]; then
        rm -rf "$WORKDIR"
    fi
    exit $status
}
trap finish EXIT
trap 'exit 130' INT TERM

# ---- windows and pixels

# "X Y W H" of a window's client area on the screen.
geometry() {
    xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /Width:/ {w=$NF} /Height:/ {h=$NF}
        END { if (w) print x, y, w, h; else exit 1 }'
}

# Visible windows of the program, one id a line.
program_windows() { xdotool search --onlyvisible --classname '^ordalux$' 2>/dev/null | sort; }

# A visible program window that is not among BEFORE (a list of ids).
new_window() { comm -13 <(echo "$1") <(program_windows) | head -n1; }

# The visible program window named exactly NAME whose width is WIDTH (any width when empty).
window_named() {
    local name=$1 width=${2:-} id info w
    for id in $(program_windows); do
        info=$(xwininfo -id "$id" 2>/dev/null) || continue
        [ "$(sed -n 's/^xwininfo: Window id: [^ ]* "\(.*\)"$/\1/p' <<<"$info")" = "$name" ] || continue
        w=$(awk '/Width:/ {print $NF}' <<<"$info")
        [ "$w" -gt 1 ] || continue
        if [ -z "$width" ] || [ "$w" = "$width" ]; then echo "$id"; return 0; fi
    done
    return 1
}

# wait_window VAR SECONDS DESCRIPTION COMMAND...: polls COMMAND until it prints a window id.
wait_window() {
    local var=$1 timeout=$2 what=$3 id
    shift 3
    local deadline=$((SECONDS + timeout))
    while :; do
        id=$("$@" 2>/dev/null | head -n1)
        if [ -n "$id" ]; then
            printf -v "$var" '%s' "$id"
            return 0
        fi
        ((SECONDS < deadline)) || die "timed out after ${timeout}s waiting for $what"
        sleep 0.1
    done
}

# capture FILE X Y W H: that part of the screen as it shows. (ImageMagick's import of the root
# window; `xwd -root` reads the root window's own contents, where top-level dialogs stay black
# without a compositor and see-through with one.)
capture() {
    import -silent -window root -crop "${4}x${5}+${2}+${3}" +repage "png:$1"
}

# Pointer out of the way (hover looks are not part of a view).
park_pointer() { xdotool mousemove 1 $((SCREEN_H - 2)); }

# shot NAME WINDOW [MUST_DIFFER_FROM]: waits until the window's pixels stop changing, saves them
# as NAME.png and prints it. With MUST_DIFFER_FROM (a PNG) the view must have changed from it.
shot() {
    local name=$1 id=$2 previous=${3:-} g a=$WORKDIR/settle-a.png b=$WORKDIR/settle-b.png tries=0 diff
    park_pointer
    g=$(geometry "$id") || die "$name: window $id is gone"
    capture "$a" $g
    while :; do
        sleep 0.25
        g=$(geometry "$id") || die "$name: window $id is gone"
        capture "$b" $g
        diff=$(compare -metric AE "$a" "$b" null: 2>&1) || true
        if [ "$diff" = 0 ] && { [ -z "$previous" ] || [ "$(compare -metric AE "$b" "$previous" null: 2>&1)" != 0 ]; }; then
            # A window that has not painted yet is steady too: wait for more than one colour.
            [ "$(blank "$b")" = yes ] || break
        fi
        tries=$((tries + 1))
        ((tries < 60)) || die "$name: the view did not settle, did not change or stayed blank (window $id)"
        mv "$b" "$a"
    done
    mv "$b" "$OUT/$name.png"
    rm -f "$a"
    echo "shot $name.png  ($(awk '{print $3 "x" $4 "+" $1 "+" $2}' <<<"$g"))"
}

# "yes" when the image holds one colour only.
blank() { [ "$(convert "$1" -format '%k' info:)" = 1 ] && echo yes || echo no; }

# click_in WINDOW DX DY: clicks at an offset from the window's client area; a negative DX or DY
# counts from the right or bottom edge.
click_in() {
    local g x y w h
    g=$(geometry "$1") || die "click: window $1 is gone"
    read -r x y w h <<<"$g"
    local cx=$2 cy=$3
    ((cx < 0)) && cx=$((w + cx))
    ((cy < 0)) && cy=$((h + cy))
    xdotool mousemove $((x + cx)) $((y + cy)) click 1
}

# point_in WINDOW DX DY: the pointer there, without a click (for the wheel).
point_in() {
    local x y w h
    read -r x y w h <<<"$(geometry "$1")" || die "point: window $1 is gone"
    xdotool mousemove $((x + $2)) $((y + $3))
}

# ---- the panel

open_panel() {
    local tray x y w h
    tray=$(xwininfo -tree -id "$TRAYER_PANEL" | awk '/"ordalux"/ {print $1; exit}')
    [ -n "$tray" ] || die "no tray icon"
    read -r x y w h <<<"$(geometry "$tray")"
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
    wait_window PANEL 10 "the panel" window_named Ordalux 320
}

# The panel's menu rows, counted from its bottom edge (their place does not depend on how many
# scenes the panel lists).
PANEL_LAYOUTS_ROW=-107
PANEL_SETTINGS_ROW=-79

# sheet NAME X Y: clicks at X,Y in the window $FRONT, shoots the sheet that opens and closes it
# with Escape.
sheet() {
    local name=$1 before
    before=$(program_windows)
    click_in "$FRONT" "$2" "$3"
    wait_window SHEET 10 "the sheet of $name" new_window "$before"
    shot "$name" "$SHEET"
    xdotool key Escape
    wait_for 10 "the sheet of $name to close" sh -c "! xwininfo -id $SHEET 2>/dev/null | grep -q IsViewable"
}

# ---- the run

start_env "$WORKDIR" "$MODE" "$COMPOSITOR"
[ -n "$MANY" ] && many_scenes "$XDG_DATA_HOME/Ordalux/scenes.json" 1000
start_program "$BIN"
TRAYER_PANEL=$(xwininfo -root -tree | awk '/"panel" "trayer"/ {print $1; exit}')
[ -n "$TRAYER_PANEL" ] || die "no trayer panel"
wait_for 30 "the tray icon in the tray" sh -c "xwininfo -tree -id $TRAYER_PANEL | grep -q '\"ordalux\"'"

# key KEY [COUNT]: presses the key in the active window, COUNT times.
key() {
    local i
    for ((i = 0; i < ${2:-1}; i++)); do
        xdotool key "$1"
        sleep 0.15
    done
}

# The keyboard's route: every shot shows the focus ring where the keys have put it.
focus_route() {
    open_panel
    click_in "$PANEL" 40 $PANEL_SETTINGS_ROW
    wait_window SETTINGS 15 "the Settings window" window_named 'Ordalux Settings'
    # The keyboard starts on the sidebar's row (General).
    shot focus-1-settings-sidebar "$SETTINGS"
    # Tab leaves the sidebar for the pane's first switch.
    key Tab
    shot focus-2-switch "$SETTINGS" "$OUT/focus-1-settings-sidebar.png"
    # Back to the sidebar; the arrows go down to Scenes; Tab to the first scene's Rename, then Delete.
    key shift+Tab
    key Down 3
    key Tab 2
    shot focus-3-link "$SETTINGS" "$OUT/focus-2-switch.png"
    # Space on Delete asks first; the sheet's first button has the keyboard. Escape cancels.
    local before
    before=$(program_windows)
    key space
    wait_window SHEET 10 "the delete sheet" new_window "$before"
    shot focus-4-sheet "$SHEET"
    key Escape
    wait_for 10 "the delete sheet to close" sh -c "! xwininfo -id $SHEET 2>/dev/null | grep -q IsViewable"
    # About (a click on its sidebar row), Tab to "Check for Updates…", Space: the alert that this
    # build has no update feed, with the keyboard on its OK. Return closes it.
    click_in "$SETTINGS" 60 $((25 + 32 * 5))
    key Tab
    before=$(program_windows)
    key space
    wait_window ALERT 10 "the update alert" new_window "$before"
    shot focus-7-alert "$ALERT"
    key Return
    wait_for 10 "the update alert to close" sh -c "! xwininfo -id $ALERT 2>/dev/null | grep -q IsViewable"

    open_panel
    click_in "$PANEL" 40 $PANEL_LAYOUTS_ROW
    wait_window LAYOUTS 15 "the Layouts window" window_named Ordalux 998
    # The keyboard starts on the sidebar's first row; Down moves it to Scenes.
    key Down
    shot focus-5-layouts-sidebar "$LAYOUTS"
    # Space shows Scenes; Tab goes on down the sidebar (Rules, Settings), to Edit, across the seven
    # preset cards and to the selected chip, the first; Right moves along to the second and
    # selects it.
    key space
    key Tab 11
    key Right
    shot focus-6-chip "$LAYOUTS" "$OUT/focus-5-layouts-sidebar.png"
    # Rules (a click on its sidebar row), Tab 11 times: past the sidebar to Add Rule…, then each card's
    # two switches and Remove, down to the last card's Remove.
    click_in "$LAYOUTS" 60 143
    key Tab 11
    shot focus-8-rules "$LAYOUTS" "$OUT/focus-6-chip.png"
}

if [ -n "$FOCUS" ]; then
    focus_route
    log "done: $(ls "$OUT"/*.png | wc -l) shots in $OUT"
    exit 0
fi

# The panel, as it opens from the tray.
open_panel
shot panel "$PANEL"

# Settings, from the panel's "Settings…".
click_in "$PANEL" 40 $PANEL_SETTINGS_ROW
wait_window SETTINGS 15 "the Settings window" window_named 'Ordalux Settings'
shot settings-1-general "$SETTINGS"
# The rest of the pane, scrolled to its end (the same view when it all fits).
point_in "$SETTINGS" 500 400
xdotool click --repeat 20 --delay 20 5
shot settings-1-general-end "$SETTINGS"
SECTIONS=(general displays shortcuts scenes automation about)
previous=$OUT/settings-1-general-end.png
for i in 1 2 3 4 5; do
    name=settings-$((i + 1))-${SECTIONS[i]}
    click_in "$SETTINGS" 60 $((25 + 32 * i))
    shot "$name" "$SETTINGS" "$previous"
    previous=$OUT/$name.png
    case ${SECTIONS[i]} in
        shortcuts)
            # The rest of the list, scrolled to its end (the same view when it all fits).
            point_in "$SETTINGS" 500 400
            xdotool click --repeat 20 --delay 20 5
            shot "$name-end" "$SETTINGS"
            previous=$OUT/$name-end.png
            ;;
        scenes)
            # Deleting a scene asks first (the last scene's Delete; Escape cancels).
            FRONT=$SETTINGS sheet "$name-delete-sheet" 828 277
            ;;
        automation)
            FRONT=$SETTINGS sheet "$name-addtrigger-sheet" 283 208
            ;;
    esac
done

# Layouts, from the panel's "Layouts…".
open_panel
click_in "$PANEL" 40 $PANEL_LAYOUTS_ROW
wait_window LAYOUTS 15 "the Layouts window" window_named Ordalux 998
shot layouts-1-desks "$LAYOUTS"
# "Forget…" on this desk asks first (Escape cancels). (Rename is an inline field whose
# blinking caret would make shots differ from run to run; the other desk's "Forget…" acts at once.)
FRONT=$LAYOUTS sheet layouts-1-desks-forget-sheet 922 460
click_in "$LAYOUTS" 60 114
shot layouts-2-scenes "$LAYOUTS" "$OUT/layouts-1-desks.png"
# The second scene's chip, then the first again.
click_in "$LAYOUTS" 327 217
shot layouts-2-scenes-review "$LAYOUTS" "$OUT/layouts-2-scenes.png"
click_in "$LAYOUTS" 250 217
shot layouts-2-scenes-focus-again "$LAYOUTS" "$OUT/layouts-2-scenes-review.png"
# Scene Studio: "Edit", then "Done" (no edit made).
click_in "$LAYOUTS" -61 37
shot layouts-3-scene-studio "$LAYOUTS" "$OUT/layouts-2-scenes-focus-again.png"
click_in "$LAYOUTS" -61 37
shot layouts-3-scene-studio-done "$LAYOUTS" "$OUT/layouts-3-scene-studio.png"
# A preset's preview sheet (the first card).
FRONT=$LAYOUTS sheet layouts-4-preset-preview-sheet 270 130
click_in "$LAYOUTS" 60 143
shot layouts-5-rules "$LAYOUTS" "$OUT/layouts-3-scene-studio-done.png"

log "done: $(ls "$OUT"/*.png | wc -l) shots in $OUT"
