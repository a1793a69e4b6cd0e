#!/usr/bin/env bash
# Installs the Debian packages the build and tests need. Safe to run again: it only
# calls apt-get when something is missing.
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

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: missing packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
  fi
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
