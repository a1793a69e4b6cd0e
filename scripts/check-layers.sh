#!/usr/bin/env bash
# Keeps the layering true: a folder may include only from the folders listed for it below
# (so dependencies between libraries and between subsystem folders stay one-way), nothing
# outside src/ui and src/platform/qt includes Qt, the views never speak to the X server
# themselves (no xcb under src/ui), ICU is wrapped by one module, and the engine never sees the
# simulated world. A new source folder must be given its line here.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root/src"

declare -A allowed=(
  [core/base]="core/base"
  [core/async]="core/base core/async"
  [core/model]="core/base core/async core/model"
  [core/store]="core/base core/async core/model core/store"
  [core/windows]="core/base core/async core/model core/windows"
  [core/spaces]="core/base core/async core/model core/spaces"
  [core/presets]="core/base core/async core/model core/presets"
  [core/automation]="core/base core/async core/model core/store core/automation"
  [platform]="core/* platform"
  [platform/sim]="core/* platform platform/sim"
  [engine/windows]="core/* platform engine/windows"
  [engine/spaces]="core/* platform engine/windows engine/spaces"
  [engine/scenes]="core/* platform engine/windows engine/spaces engine/scenes"
  [engine/automation]="core/* platform engine/automation"
  [platform/linux]="core/* platform platform/linux"
  [platform/x11]="core/* platform platform/linux platform/x11"
  [platform/qt]="core/* platform platform/linux platform/qt"
  [cli]="core/* platform platform/linux cli"
  # Each app folder names the app folders it builds on; the controller sits above its parts
  # (learning, automation, panel, prefs, analytics), and only the folders above it may include it.
  [app]="core/* platform engine/* app"
  [app/base]="core/* platform app/base"
  [app/prefs]="core/* platform app/prefs"
  [app/panel]="core/* platform app/panel"
  [app/install]="core/* platform app/install"
  [app/updates]="core/* platform app/updates"
  [app/permission]="core/* platform engine/* app/permission"
  [app/analytics]="core/* platform app/prefs app/analytics"
  [app/learning]="core/* platform engine/* app/learning"
  [app/automation]="core/* platform engine/* app/base app/automation"
  [app/controller]="core/* platform engine/* app/base app/prefs app/panel app/analytics app/learning app/automation app/controller"
  [app/actions]="core/* platform engine/* app/base app/prefs app/controller app/actions"
  [app/hotkeys]="core/* platform engine/* app/prefs app/controller app/hotkeys"
  # The Layouts window's models: plain data in, texts and geometry out; no engine, no other app folder.
  [app/layouts]="core/* platform app/layouts"
  [ui]="core/* platform platform/qt engine/* app app/* ui ui/*"
  # The first-run onboarding reaches the program only through the controller's demonstration,
  # the permission, the preferences and analytics; its window only through its own model.
  [app/onboarding]="core/* platform engine/* app/analytics app/controller app/prefs app/onboarding"
  [ui/onboarding]="core/* app/onboarding ui/kit ui/onboarding"
  # The editor of the Settings and Layouts windows: it speaks to the controller for them.
  [app/editing]="core/* platform engine/* app/base app/prefs app/analytics app/controller app/hotkeys app/layouts app/editing"
  # The two windows reach the program only through the editor (no controller, engine or store).
  [ui/settings]="core/base core/async core/model core/windows core/spaces core/presets core/automation platform platform/qt app/base app/prefs app/updates app/hotkeys app/layouts app/editing ui/kit ui/settings"
  [ui/layouts]="core/base core/async core/model core/windows core/spaces core/presets core/automation platform app/base app/prefs app/layouts app/editing ui/kit ui/layouts"
  [compose]="core/* platform platform/* engine/* app app/* ui ui/* compose"
)

status=0
while IFS= read -r file; do
  folder="${file%/*}"
  [ "$folder" = "$file" ] && continue   # the composition root (main.cpp) may include anything
  # app and ui may group their files in folders of their own; those share the library's line.
  key="$folder"
  while [ -z "${allowed[$key]+set}" ] && [[ "$key" == app/* || "$key" == ui/* ]]; do key="${key%/*}"; done
  if [ -z "${allowed[$key]+set}" ]; then
    echo "layer violation: $folder has no entry in scripts/check-layers.sh"
    status=1
    continue
  fi
  while IFS= read -r inc; do
    target="${inc%/*}"
    ok=0
    for pattern in ${allowed[$key]}; do
      # shellcheck disable=SC2053 # the pattern is a glob on purpose
      [[ "$target" == $pattern ]] && ok=1
    done
    if [ $ok -eq 0 ]; then
      echo "layer violation: $file includes \"$inc\""
      status=1
    fi
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$file" | grep '/' || true)
  if [[ "$folder" != ui && "$folder" != ui/* && "$folder" != platform/qt ]] &&
     grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$file"; then
    echo "layer violation: $file includes Qt outside src/ui and src/platform/qt"
    status=1
  fi
  # What a view asks of the X server goes through platform/qt (QtX11), off X11 too.
  if [[ "$folder" == ui || "$folder" == ui/* ]] &&
     grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<xcb/' "$file"; then
    echo "layer violation: $file includes xcb under src/ui; ask the X server through platform/qt/QtX11.h"
    status=1
  fi
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's|^\./||' | sort)

# ICU is wrapped by one module so that every text rule lives in one place.
while IFS= read -r file; do
  if [ "$file" != "core/base/Text.cpp" ]; then
    echo "layer violation: $file includes ICU; go through core/base/Text.h"
    status=1
  fi
done < <(grep -rlE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<unicode/' . | sed 's|^\./||' || true)

if [ $status -eq 0 ]; then echo "layers: ok"; fi
exit $status
