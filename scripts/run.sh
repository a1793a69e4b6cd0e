#!/usr/bin/env bash
# Builds Ordalux and runs its main job.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
build="$root/build/release"
echo "Configuring and building Ordalux (the first build takes several minutes)…" >&2
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORDALUX_WERROR=ON -DORDALUX_UNITY_BUILD=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target ordalux
exec "$build/src/ordalux" "$@"
