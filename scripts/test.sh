#!/usr/bin/env bash
# Installs what is missing, builds hmi three times (plain; with AddressSanitizer
# and UndefinedBehaviorSanitizer; with ThreadSanitizer) and runs every test in
# each build; then runs every fuzz target for a short bounded time under
# AddressSanitizer and UndefinedBehaviorSanitizer (HMI_CI_FUZZ_SECONDS each,
# default 15) and fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

jobs=$(nproc)
run_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 600)
}

echo "== plain build"
run_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== sanitizer build (address, undefined)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
  run_build build-asan -DCMAKE_BUILD_TYPE=Debug -DHMI_SANITIZE=ON
echo "== sanitizer build (thread)"
TSAN_OPTIONS=halt_on_error=1 run_build build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHMI_TSAN=ON
echo "== fuzz targets (${HMI_CI_FUZZ_SECONDS:-15} s each)"
./scripts/fuzz.sh all "${HMI_CI_FUZZ_SECONDS:-15}"
