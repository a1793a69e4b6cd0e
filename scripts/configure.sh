# Sourced by run.sh and test.sh: configure_build DIR CMAKE_FLAGS... configures the build folder
# DIR, saying what it does (a first configure takes 20-40 s with nothing printed by the build).
configure_build() {
  local dir=$1
  shift
  if ! mkdir -p "$dir" 2>/dev/null || [ ! -w "$dir" ] || [ ! -w "$(dirname "$dir")" ]; then
    echo "build: ${dir#"$root"/} belongs to another user (an earlier run as root?); remove it with" >&2
    echo "  sudo rm -rf '$dir'" >&2
    echo "build: and run this command again." >&2
    exit 1
  fi
  if [ -f "$dir/build.ninja" ]; then
    echo "build: checking the configuration in ${dir#"$root"/}…" >&2
  else
    echo "build: configuring a new build in ${dir#"$root"/} (20-40 s: finding Qt, ICU, D-Bus, xcb and the calendar libraries)…" >&2
  fi
  cmake -S "$root" -B "$dir" -G Ninja "$@" >"$dir.configure.log" 2>&1 || {
    cat "$dir.configure.log" >&2
    echo "build: configuring failed (the log above is in ${dir#"$root"/}.configure.log)" >&2
    exit 1
  }
}
