#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds with every
# warning an error, and runs every test: the whole suite, then the same suite
# under AddressSanitizer and UndefinedBehaviorSanitizer, the core tests under
# ThreadSanitizer, then a bounded run of each fuzz target
# (scripts/ci-extra.sh).
# WELKOR_QUICK=1 runs the plain suite only.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/check-format.sh
bash scripts/build.sh -DWELKOR_WERROR=ON
(cd "${WELKOR_BUILD_DIR:-build}" && ctest --output-on-failure -j "$(nproc)")
if [ -z "${WELKOR_QUICK:-}" ]; then
    bash scripts/ci-extra.sh all
fi
