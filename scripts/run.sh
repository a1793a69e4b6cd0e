#!/usr/bin/env bash
# Builds Ordalux and runs its main job, as the user who started it (packages that are missing
# are installed through sudo, or as root when root runs it).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Through sudo the program would run as root, outside the user's desktop (sudo drops DISPLAY),
# with its files in root's home and a build folder the user can no longer write.
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
  echo "run: start this as yourself, without sudo: scripts/run.sh" >&2
  echo "run: it asks sudo only to install missing packages; Ordalux then runs as you, on your desktop." >&2
  exit 2
fi

"$root/scripts/setup.sh"
# shellcheck source=scripts/configure.sh
source "$root/scripts/configure.sh"
build="$root/build/release"
configure_build "$build" -DCMAKE_BUILD_TYPE=Release -DORDALUX_WERROR=ON -DORDALUX_UNITY_BUILD=ON
if [ -x "$build/src/ordalux" ]; then
  echo "run: building what changed in build/release…" >&2
else
  echo "run: building Ordalux in build/release (the first build takes several minutes)…" >&2
fi
cmake --build "$build" --parallel "$(nproc)" --target ordalux
echo "run: starting build/release/src/ordalux${*:+ $*}" >&2
exec "$build/src/ordalux" "$@"
