#!/usr/bin/env bash
# Builds everything and runs the whole test suite, as the user who started it (packages that are
# missing are installed through sudo, or as root when root runs it).
#   scripts/test.sh            release build (warnings are errors) in build/release
#   scripts/test.sh --sanitize the same suite under AddressSanitizer + UndefinedBehaviorSanitizer in build/asan
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
# shellcheck source=scripts/configure.sh
source "$root/scripts/configure.sh"

build="$root/build/release"
flags=(-DCMAKE_BUILD_TYPE=Release -DORDALUX_WERROR=ON -DORDALUX_UNITY_BUILD=ON)
if [ "${1:-}" = "--sanitize" ]; then
  build="$root/build/asan"
  # Benchmarks are not run under the sanitizers, so they are not built there. Warnings are
  # enforced by the release build: g++ 12's flow warnings are unreliable on instrumented code.
  # -Og with line tables only (-g1): optimised enough for the sanitizers (the suite runs as fast
  # as at -O1), with file and line in every report. With UndefinedBehaviorSanitizer's checks, -O1
  # takes 1.6 times as long to compile, and this build was over half of CI's time on two cores.
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-Og -g1 -DNDEBUG"
         -DORDALUX_WERROR=OFF -DORDALUX_SANITIZE=ON -DORDALUX_BENCHMARKS=OFF -DORDALUX_UNITY_BUILD=ON)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp"
fi

jobs="$(nproc)"
configure_build "$build" "${flags[@]}"
echo "test: building the program, its tests and benchmarks in ${build#"$root"/}…" >&2
cmake --build "$build" --parallel "$jobs"
echo "test: running the whole suite…" >&2
# Twice as many test programs as cores: the X11 and bus tests spend much of their time waiting
# for the servers they start (the suite holds with four copies of it at once on two cores).
ctest --test-dir "$build" --output-on-failure --parallel "$((jobs * 2))" --timeout 300
