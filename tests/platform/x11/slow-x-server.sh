#!/usr/bin/env bash
# The X11 tests with an X server slower to start than a quiet machine's (a busy one took over
# 10 s): they wait for it and pass. With a server that never comes up they fail, saying why;
# they skip only where Xvfb or Openbox is not installed.
#   slow-x-server.sh <ordalux_platform_x11_tests>
set -euo pipefail
binary=$1
if ! command -v Xvfb >/dev/null || ! command -v openbox >/dev/null; then
  echo "slow-x-server: Xvfb or openbox is not installed" >&2
  exit 77
fi
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
output="$folder/output"

# Xvfb 15 s late: the one real wait of the suite's server start, past the 10 s it once had.
cat >"$folder/late-xvfb" <<'SCRIPT'
#!/bin/sh
sleep 15
exec Xvfb "$@"
SCRIPT
# A server that ends without ever reporting a display.
cat >"$folder/broken-xvfb" <<'SCRIPT'
#!/bin/sh
exit 1
SCRIPT
chmod +x "$folder/late-xvfb" "$folder/broken-xvfb"

if ! ORDALUX_TEST_X_SERVER="$folder/late-xvfb" "$binary" >"$output" 2>&1; then
  cat "$output"
  echo "slow-x-server: the tests failed with an X server 15 s late" >&2
  exit 1
fi
if grep -q '^\[  SKIPPED \]' "$output" || ! grep -q '^\[  PASSED  \]' "$output"; then
  cat "$output"
  echo "slow-x-server: the tests did not all run with an X server 15 s late" >&2
  exit 1
fi

if ORDALUX_TEST_X_SERVER="$folder/broken-xvfb" "$binary" >"$output" 2>&1; then
  cat "$output"
  echo "slow-x-server: the tests passed with an X server that never came up" >&2
  exit 1
fi
if grep -q '^\[  SKIPPED \]' "$output" || ! grep -q 'ended without reporting a display' "$output"; then
  cat "$output"
  echo "slow-x-server: the tests did not fail, with the reason, with an X server that never came up" >&2
  exit 1
fi
echo "slow-x-server: passed with a server 15 s late, failed with one that never came up"
