#!/usr/bin/env bash
# Installs what is missing, builds an optimised editor and starts it on the installation folder
# ($KESTROVA_HOME, else ~/.local/share/kestrova, filled from data/ on first start).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target kveditor
exec "$build/src/app/kveditor" "$@"
