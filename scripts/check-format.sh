#!/usr/bin/env bash
# Fails when a C++ file of the project is not formatted as .clang-format says.
# To format them:  clang-format -i $(git ls-files '*.cpp' '*.h')
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.h.in')
if ! clang-format --dry-run -Werror "${files[@]}"; then
    echo "FAILED: formatting (run: clang-format -i \$(git ls-files '*.cpp' '*.h'))"
    exit 1
fi
echo "Formatting: ${#files[@]} files as .clang-format says"
