#!/usr/bin/env bash
# Installs the Debian packages the build and tests need. Safe to run again: it only
# calls apt-get when something is missing (as root, or through sudo for anyone else).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libicu-dev libhowardhinnant-date-dev uuid-dev
  libcurl4-openssl-dev
  libsdbus-c++-dev libsystemd-dev dbus
  libxcb1-dev libxcb-randr0-dev libxcb-ewmh-dev libxcb-icccm4-dev libxcb-xtest0-dev libxcb-xinput-dev
  libxcb-keysyms1-dev libxcb-res0-dev
  # XFIXES tells when a compositing manager starts or ends (windows are shaped without one).
  libxcb-xfixes0-dev
  xvfb openbox x11-xserver-utils
  # The desktop picture on GSettings desktops is set with the gsettings tool; its tests read GNOME's schema.
  libglib2.0-bin gsettings-desktop-schemas
  # Calendars: Evolution Data Server's client headers (its libraries are opened at run time) and
  # the service itself, which the calendar tests start on a private bus.
  libecal2.0-dev evolution-data-server
  qt6-base-dev qt6-wayland fonts-dejavu-core
  # CI checks every source file against .clang-format.
  clang-format
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

# Installing needs root. A person at a desktop runs the scripts as themself: apt-get then goes
# through sudo, and the build and the program stay theirs.
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    as_root=(sudo env DEBIAN_FRONTEND=noninteractive)
  else
    echo "setup: these packages are missing: ${missing[*]}" >&2
    echo "setup: sudo is not installed; install them as root with" >&2
    echo "  su -c 'apt-get update && apt-get install -y --no-install-recommends ${missing[*]}'" >&2
    echo "setup: then run this command again." >&2
    exit 1
  fi
fi
how=""
[ ${#as_root[@]} -gt 0 ] && how=" (through sudo)"
echo "setup: installing ${missing[*]}$how" >&2
export DEBIAN_FRONTEND=noninteractive
if ! "${as_root[@]}" apt-get update -qq ||
  ! "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
  echo "setup: installing failed; as root, run" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  echo "setup: then run this command again." >&2
  exit 1
fi
