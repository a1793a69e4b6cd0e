#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format makes of it (style: .clang-format).
# Fix with: git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/scripts/setup.sh"
git ls-files -z '*.cpp' '*.h' | xargs -0 -n 64 -P "$(nproc)" clang-format --style=file --dry-run --Werror
echo "check-format: every file is formatted"
