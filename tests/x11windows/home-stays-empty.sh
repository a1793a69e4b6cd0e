#!/usr/bin/env bash
# The tests that build the whole program on X11, run directly as a developer runs them (no
# ctest environment, the user's own HOME and no XDG folders; ORDALUX_TEST_HOME names that HOME
# too, and no variable makes a test process take the home it finds): what they write goes to the
# test process's own home, so the home they were given stays as empty as it was.
#   home-stays-empty.sh <ordalux_x11_windows_tests>
set -euo pipefail
binary=$1
home="$(mktemp -d)"
output="$(mktemp)"
trap 'rm -rf "$home" "$output"' EXIT

if ! env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME \
    -u QT_QPA_PLATFORM HOME="$home" ORDALUX_TEST_HOME="$home" \
    "$binary" --gtest_filter='*ScaledPanelClickTest.*:*AlertOverItsWindowTest.*' >"$output" 2>&1; then
  cat "$output"
  echo "home-stays-empty: the tests failed" >&2
  exit 1
fi
left="$(cd "$home" && find . -mindepth 1 | LC_ALL=C sort)"
if [ -n "$left" ]; then
  echo "home-stays-empty: the tests wrote into the home they were given:" >&2
  echo "$left" >&2
  exit 1
fi
grep -E '^\[  (PASSED|SKIPPED) ' "$output"
