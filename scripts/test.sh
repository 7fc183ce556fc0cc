#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer + UBSan and runs every test offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=build/asan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_TESTS=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
cd "$build"
# The runner's summary stays the last line of the output, after the lists of skipped and
# failed tests ctest prints behind it.
set +e
ctest --output-on-failure -j "$(nproc)" --timeout 300 2>&1 |
  awk '/^Total Test time/ {next}
       /tests passed, .* tests failed out of/ {summary = $0; next}
       /^[[:space:]]*$/ {blank++; next}
       {while (blank > 0) {print ""; blank--} print}
       END {if (summary != "") {print ""; print summary}}'
exit "${PIPESTATUS[0]}"
