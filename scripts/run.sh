#!/usr/bin/env bash
# Installs what is missing, builds hmi and runs it. The environment variables the
# process reads are listed in the README.
#
#   --window        show display 0 in a window (HMI_WINDOW=1)
#   --scale N       the window's integer scale (default: the largest that fits)
#   --scenario S    the vehicle micro plays S: a shipped scenario by name
#                   (platform/vehicle/scenario/scenarios/S.scn) or a file
set -euo pipefail
cd "$(dirname "$0")/.."
scenario=""
while [ $# -gt 0 ]; do
  case "$1" in
    --window) export HMI_WINDOW=1 ;;
    --scale) [ $# -ge 2 ] || { echo "run.sh: --scale needs a number" >&2; exit 2; }
             export HMI_WINDOW_SCALE="$2"; shift ;;
    --scenario) [ $# -ge 2 ] || { echo "run.sh: --scenario needs a name or file" >&2; exit 2; }
                scenario="$2"; shift ;;
    *) echo "usage: run.sh [--window] [--scale N] [--scenario NAME|FILE]" >&2; exit 2 ;;
  esac
  shift
done
if [ -n "$scenario" ]; then
  [ -f "$scenario" ] || scenario="$PWD/platform/vehicle/scenario/scenarios/$scenario.scn"
  [ -f "$scenario" ] || { echo "run.sh: no scenario $scenario" >&2; exit 2; }
  export HMI_VEHICLE_SCENARIO="$(realpath "$scenario")"
fi
./scripts/install-deps.sh
# Configured once; later builds re-run CMake themselves when a CMake file changes.
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# hmi and every tool around it (control client, flash-image writer, picture converter).
cmake --build build -j "$(nproc)" --target hmi hmi_vehicle_ctl hmi_flash_image_tool ddb_convert scene_probe scene_probe_micro
export HMI_ROOT=$(realpath -m "${HMI_ROOT:-$PWD/build/root}")
export HMI_TRACE_FILE=$(realpath -m "${HMI_TRACE_FILE:-$PWD/build/hmi-trace.log}")
# By default the simulated vehicle micro plays its start-up: the link opens,
# the 34 initialisation frames go over and the handshake completes.
export HMI_VEHICLE_SCENARIO=${HMI_VEHICLE_SCENARIO-$PWD/platform/vehicle/scenario/scenarios/start.scn}
mkdir -p "$HMI_ROOT/part_number"
# Example part-number files of the three flash images, unless there are some.
for i in 1 2 3; do
  f="$HMI_ROOT/part_number/ifs${i}_part_number.txt"
  [ -e "$f" ] || printf "sw_part_number=HMI-SW-000%s,rom_part_number=HMI-ROM-000%s" "$i" "$i" > "$f"
done
echo "trace file: $HMI_TRACE_FILE"
# As on the target, hmi works in its root: the design's relative picture paths
# ("images/...") load from there.
exe=$PWD/build/startup/hmi
cd "$HMI_ROOT"
exec "$exe"
