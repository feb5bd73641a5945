#!/usr/bin/env bash
# The drive soak: builds hmi and plays the drive cycle (tests/soak/cycle.scn)
# against it for HOURS hours of drive time (default 24), writing one record of
# its resources every HMI_SOAK_EVERY seconds of drive (default 3600) to
# build/soak/records.tsv, and judges them at the end: exit status 0 passed,
# 1 failed, 2 could not run. Everything of the run (hmi's output, trace,
# snapshots, records) stays in HMI_SOAK_DIR (default build/soak); hmi runs
# with HMI_NO_REALTIME=1. HMI_SOAK_RATE=R (default 1, real time) runs hmi's
# clocks R times faster than real time with the fast clock preloaded, so that
# at 16 the day of drive takes an hour and a half.
#
#   scripts/soak.sh [HOURS]
set -euo pipefail
cd "$(dirname "$0")/.."
hours=${1:-24}
case "$hours" in
  ''|*[!0-9.]*|*.*.*|.) echo "usage: soak.sh [HOURS]  (a positive number, default 24)" >&2; exit 2 ;;
esac
./scripts/install-deps.sh
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target hmi hmi_fast_clock
exec python3 tests/soak/soak.py run --build build --out "${HMI_SOAK_DIR:-build/soak}" \
  --hours "$hours" --every "${HMI_SOAK_EVERY:-3600}" --rate "${HMI_SOAK_RATE:-1}" --no-realtime
