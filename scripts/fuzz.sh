#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build/fuzz) and runs each in turn.
#   scripts/fuzz.sh [SECONDS] [TARGET...]    SECONDS per target (default 60), all targets by default
# New inputs go to build/fuzz/corpus/<target>, crashes, leaks and hangs to
# build/fuzz/findings/<target>/, the output to build/fuzz/logs/<target>.log.
# KV_FUZZ_FIXED_POINT=1 turns on the round trip's same-file check; FUZZ_KEEP_GOING=1 keeps a
# target running after a finding (libFuzzer's fork mode, one child). Exit 1 when anything was found.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(course roundtrip layout keyboard settings language textfiles user)

# clang and its fuzzing runtime are needed here only, not by the normal build.
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' >"$probe/p.cpp"
if ! clang++ -fsanitize=fuzzer,address "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then
  echo "Installing clang and its fuzzing runtime"
  export DEBIAN_FRONTEND=noninteractive
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends clang libclang-rt-dev >/dev/null
fi

build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKV_FUZZ=ON -DKV_TESTS=OFF >/dev/null
nice -n 5 cmake --build "$build" -j "${JOBS:-2}" --target "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
found=0
for t in "${targets[@]}"; do
  work=$build/corpus/$t
  findings=$build/findings/$t
  log=$build/logs/$t.log
  mkdir -p "$work" "$findings" "$(dirname "$log")"
  dirs=("$work" tests/fuzz/corpus/$t)
  [ -d tests/fuzz/regressions/$t ] && dirs+=(tests/fuzz/regressions/$t)
  before=$(find "$findings" -type f | wc -l)
  echo "== $t: ${seconds}s"
  opts=(-max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/")
  [ "${FUZZ_KEEP_GOING:-0}" = 1 ] && opts+=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  set +e
  nice -n 19 "$build/tests/fuzz/fuzz_$t" "${opts[@]}" "${dirs[@]}" >"$log" 2>&1
  set -e
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  # Fork mode reports the total on its progress lines instead.
  [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9]*\):.*/\1/p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
  new=$(( $(find "$findings" -type f | wc -l) - before ))
  echo "   runs: ${runs:-?}, ${cov:-cov: ?}, new findings: $new"
  if [ "$new" -gt 0 ]; then
    found=1
    grep -m3 -E 'ERROR|kvfuzz:|runtime error' "$log" | sed 's/^/   /' || true
  fi
done
exit "$found"
