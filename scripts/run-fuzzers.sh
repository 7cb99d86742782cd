#!/bin/bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time.
# Usage: run-fuzzers.sh BUILD_DIR [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: run-fuzzers.sh BUILD_DIR [SECONDS]}
seconds=${2:-60}
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOLVENKA_FUZZ=ON -DTOLVENKA_TESTS=OFF -DTOLVENKA_GUI=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-2}"
status=0
for target in "$build"/bin/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  seeds="$root/tests/fuzz/${name#fuzz_}/corpus"
  work=$(mktemp -d)
  echo "--- $name for ${seconds} s"
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$work")
  [ -d "$seeds" ] && args+=("$seeds")
  if (cd "$work" && "$target" "${args[@]}" 2>&1 | tail -n 12); then
    echo "--- $name: no failure"
  else
    echo "--- $name: FAILED"
    status=1
  fi
  rm -rf "$work"
done
exit $status
