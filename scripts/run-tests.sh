#!/bin/bash
# The test command: installs the dependencies, builds, and runs every test:
# the unit and database tests (also under AddressSanitizer and
# UndefinedBehaviorSanitizer), the window's tests on the offscreen platform,
# the tests against a real Firebird server on 127.0.0.1, the fuzzers for a
# bounded time, and the Windows builds of the UDF library.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${JOBS:-2}
fuzz_seconds=${FUZZ_SECONDS:-60}

"$root/scripts/install-deps.sh" --tests

passed=0
failed=0
count_ctest() { # reads ctest's summary line from a log
  local line
  line=$(grep -E "tests passed, [0-9]+ tests failed out of [0-9]+" "$1" | tail -1 || true)
  if [ -n "$line" ]; then
    local f t
    f=$(echo "$line" | sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/')
    t=$(echo "$line" | sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/')
    passed=$((passed + t - f))
    failed=$((failed + f))
  fi
}
status=0
stage() { echo; echo "=== $* ==="; }

export QT_QPA_PLATFORM=offscreen
export LC_ALL=C.UTF-8

stage "build (RelWithDebInfo)"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$jobs"

stage "tests"
(cd "$root/build" && ctest --output-on-failure -j "$jobs" --timeout 900) 2>&1 | tee "$root/build/ctest.log" || status=1
count_ctest "$root/build/ctest.log"

stage "build with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOLVENKA_SANITIZE=ON \
  -DTOLVENKA_GUI=OFF >/dev/null
cmake --build "$root/build-asan" -j "$jobs"

stage "tests under the sanitizers"
# The Firebird engine's own libraries are not instrumented; their allocations
# outlive the process by design, so leak reports are off.
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j "$jobs" --timeout 1800 -E "_sanitizer_skip") 2>&1 | tee "$root/build-asan/ctest.log" || status=1
count_ctest "$root/build-asan/ctest.log"

if [ -x "$root/scripts/run-fuzzers.sh" ]; then
  stage "fuzzers (${fuzz_seconds} s each)"
  if "$root/scripts/run-fuzzers.sh" "$root/build-fuzz" "$fuzz_seconds"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1)); status=1
  fi
fi

if [ -x "$root/scripts/build-windows-dlls.sh" ]; then
  stage "Windows builds of the UDF library"
  if "$root/scripts/build-windows-dlls.sh" "$root/build-windows"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1)); status=1
  fi
fi

echo
echo "tests: $passed passed, $failed failed"
exit $status
