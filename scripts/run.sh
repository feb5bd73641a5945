#!/usr/bin/env bash
# Installs what is missing, builds hmi and runs it. The environment variables the
# process reads are listed in the README.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target hmi
export HMI_ROOT=${HMI_ROOT:-$PWD/build/root}
export HMI_TRACE_FILE=${HMI_TRACE_FILE:-$PWD/build/hmi-trace.log}
mkdir -p "$HMI_ROOT"
echo "trace file: $HMI_TRACE_FILE"
exec ./build/startup/hmi
