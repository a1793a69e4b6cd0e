#!/usr/bin/env bash
# compare.sh BASE_DIR NEW_DIR [DIFF_DIR]
#
# One line per screenshot: its name, how many pixels differ (ImageMagick's AE metric, exact
# colours) and, when any differ, a diff image (differing pixels in red over a faded copy of the
# new shot) in DIFF_DIR (default: NEW_DIR/diff). A shot found in only one folder, or of another
# size, is reported as such. Exits 1 when any shot differs or is missing, else 0.
set -u -o pipefail

BASE=${1:?usage: compare.sh BASE_DIR NEW_DIR [DIFF_DIR]}
BASE=$(readlink -f "$BASE")
NEW=${2:?usage: compare.sh BASE_DIR NEW_DIR [DIFF_DIR]}
NEW=$(readlink -f "$NEW")
DIFF=${3:-$NEW/diff}
mkdir -p "$DIFF"
rm -f "$DIFF"/*.png

status=0
names=$( (cd "$BASE" && ls *.png 2>/dev/null; cd "$NEW" && ls *.png 2>/dev/null) | sort -u)
[ -n "$names" ] || { echo "compare.sh: no screenshots in $BASE or $NEW" >&2; exit 2; }
printf '%-52s %10s  %s\n' "shot" "differing" "diff image"
for name in $names; do
    if [ ! -f "$BASE/$name" ] || [ ! -f "$NEW/$name" ]; then
        printf '%-52s %10s  %s\n' "$name" "missing" "only in $([ -f "$BASE/$name" ] && echo "$BASE" || echo "$NEW")"
        status=1
        continue
    fi
    size_a=$(identify -format '%wx%h' "$BASE/$name")
    size_b=$(identify -format '%wx%h' "$NEW/$name")
    if [ "$size_a" != "$size_b" ]; then
        printf '%-52s %10s  %s\n' "$name" "size" "$size_a vs $size_b"
        status=1
        continue
    fi
    out=$DIFF/${name%.png}-diff.png
    count=$(compare -metric AE -compose src -highlight-color red -lowlight-color none "$BASE/$name" "$NEW/$name" \
        "$out" 2>&1 >/dev/null) || true
    count=${count%% *}
    if [ "$count" = 0 ]; then
        rm -f "$out"
        printf '%-52s %10s  %s\n' "$name" 0 "-"
    else
        # The red pixels over a faded copy of the new shot, so one sees where they are.
        convert "$NEW/$name" -fill white -colorize 70% "$out" -composite "$out"
        printf '%-52s %10s  %s\n' "$name" "$count" "$out"
        status=1
    fi
done
exit $status
