#!/usr/bin/env bash
# Runs the whole test suite of a build as several copies at once on a few pinned cores, round after
# round, as a busy machine runs it, and prints each test that failed with the number of times it did.
#   scripts/stress.sh [-n copies] [-c cores] [-r rounds] [-j tests] [build]
#     -n  copies of the suite run at once (default 4)
#     -c  the cores they all run on, as taskset takes them (default the machine's last two, e.g. 6,7)
#     -r  rounds (default 5)
#     -j  test programs each copy runs at once (default twice the cores given, as scripts/test.sh)
#     build  an already built tree (default build/release; scripts/test.sh builds it)
# Each copy runs in a folder of its own, with its own TMPDIR, working folders and CTest output
# (the test programs are the build's own, shared). The logs of a round with a failure are kept,
# and their folder is named at the end. Exits 1 when any test failed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
copies=4
cores="$(($(nproc) - 2)),$(($(nproc) - 1))"
rounds=5
tests=""
while getopts "n:c:r:j:" option; do
  case "$option" in
    n) copies="$OPTARG" ;;
    c) cores="$OPTARG" ;;
    r) rounds="$OPTARG" ;;
    j) tests="$OPTARG" ;;
    *) sed -n '4,9s/^# //p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build="$(cd "${1:-$root/build/release}" && pwd)"
if [ ! -f "$build/CTestTestfile.cmake" ]; then
  echo "stress: $build holds no built test suite (scripts/test.sh builds one in build/release)" >&2
  exit 2
fi
if [ -z "$tests" ]; then
  # The number of cores in the list (ranges such as 4-7 counted whole).
  tests=$(($(taskset -c "$cores" nproc) * 2))
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/ordalux-stress-XXXXXX")"
failed=0
running=()
temporary=()
finish() {
  if [ "${#running[@]}" -gt 0 ]; then kill -INT "${running[@]}" 2>/dev/null || true; wait || true; fi
  if [ "${#temporary[@]}" -gt 0 ]; then rm -rf "${temporary[@]}"; fi
  if [ "$failed" -eq 0 ]; then rm -rf "$work"; fi
}
trap finish EXIT
trap 'exit 130' INT TERM

# A copy's own tree of CTest files: its tests run in its folders (each test in the copy of the
# folder it was declared in) and its CTest output goes there.
for copy in $(seq 1 "$copies"); do
  (cd "$build" && find . -name CTestTestfile.cmake -print0) | while IFS= read -r -d '' file; do
    mkdir -p "$work/copy-$copy/$(dirname "$file")"
    cp "$build/$file" "$work/copy-$copy/$file"
  done
done

echo "stress: $copies copies of the suite in ${build#"$root"/} at once on cores $cores, $rounds rounds," \
  "$tests test programs at a time each" >&2
for round in $(seq 1 "$rounds"); do
  running=()
  for copy in $(seq 1 "$copies"); do
    folder="$work/copy-$copy"
    # Its temporary folder beside the work folder, not inside: the suite's bus sockets lie some
    # folders deep in it, and a socket's path must stay within 108 bytes.
    temporary[$copy]="$(mktemp -d "${TMPDIR:-/tmp}/os.XXXXXX")"
    TMPDIR="${temporary[$copy]}" taskset -c "$cores" \
      ctest --test-dir "$folder" --output-on-failure --parallel "$tests" --timeout 300 \
      >"$folder/round-$round.log" 2>&1 &
    running+=("$!")
  done
  bad=0
  for copy in $(seq 1 "$copies"); do
    if ! wait "${running[$((copy - 1))]}"; then bad=$((bad + 1)); fi
  done
  running=()
  rm -rf "${temporary[@]}"
  temporary=()
  echo "stress: round $round of $rounds: $bad of $copies copies failed" >&2
  if [ "$bad" -gt 0 ]; then failed=1; fi
done

# Each failing test (CTest's) and each failing case (GoogleTest's, by name, its parameter's
# printout left out) with the number of copies it failed in.
if [ "$failed" -eq 0 ]; then
  echo "stress: no failure in $((copies * rounds)) runs of the suite"
  exit 0
fi
echo "stress: failures in $((copies * rounds)) runs of the suite (runs failed in, CTest test or GoogleTest case):"
for log in "$work"/copy-*/round-*.log; do
  sed -n '/^The following tests FAILED:/,/^Errors while running CTest/p' "$log" |
    sed -nE 's/^[[:space:]]*[0-9]+ - ([^ ]+) .*/test \1/p'
  # (A test that timed out or crashed names no case.)
  { grep -E '^\[  FAILED  \] .*\([0-9]+ ms\)$' "$log" || true; } |
    sed -E 's/^\[  FAILED  \] //; s/, where .*//; s/ \([0-9]+ ms\)$//' | sort -u | sed 's/^/case /'
done | sort | uniq -c | sort -rn
echo "stress: the logs are in $work"
exit 1
