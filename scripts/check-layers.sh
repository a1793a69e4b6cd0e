#!/usr/bin/env bash
# Keeps the library layering true: a folder may include only from the folders below it,
# nothing outside src/ui includes Qt, and the engine never sees the simulated world.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root/src"

allowed_core="core"
allowed_platform="core platform"
allowed_sim="core platform platform/sim"
allowed_engine="core platform engine"
allowed_app="core platform engine app"
allowed_ui="core platform engine app ui"

status=0
check() {
  local folder="$1" allowed="$2" file inc target ok a
  [ -d "$folder" ] || return 0
  while IFS= read -r file; do
    while IFS= read -r inc; do
      target="${inc%/*}"
      ok=0
      for a in $allowed; do [ "$target" = "$a" ] && ok=1; done
      if [ $ok -eq 0 ]; then
        echo "layer violation: $file includes \"$inc\""
        status=1
      fi
    done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$file" | grep '/' || true)
    if [ "$folder" != "ui" ] && grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$file" >/dev/null; then
      echo "layer violation: $file includes Qt outside src/ui"
      status=1
    fi
  done < <(find "$folder" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \))
}

check core "$allowed_core"
check platform "$allowed_platform"
check platform/sim "$allowed_sim"
check engine "$allowed_engine"
check app "$allowed_app"
check ui "$allowed_ui"

# ICU is wrapped by one module so that every text rule lives in one place.
while IFS= read -r file; do
  if [ "$file" != "core/Text.cpp" ]; then
    echo "layer violation: $file includes ICU; go through core/Text.h"
    status=1
  fi
done < <(grep -rlE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<unicode/' . | sed 's|^\./||' || true)

if [ $status -eq 0 ]; then echo "layers: ok"; fi
exit $status
