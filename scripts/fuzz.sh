#!/usr/bin/env bash
# Coverage-guided fuzzing of the readers of outside input.
#   scripts/fuzz.sh [TARGET[,TARGET...]] [SECONDS]
# Builds the libFuzzer targets with clang (ASan and UBSan, in build-fuzz/), then
# runs TARGET (or every target; "list" names them) for SECONDS each (default
# 60) on all cores (HMI_FUZZ_JOBS workers, default nproc). Each run starts from
# the target's seeds and regressions and from its working corpus in
# build-fuzz/corpus/<target>; new entries are merged into that working corpus.
# Prints executions, coverage and findings per target; a finding's input is left
# in build-fuzz/findings/<target>/ (copy it into the target's "regressions"
# folder once the fault is fixed). Exits 1 when any target found something or
# ran no inputs at all.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:-all}
seconds=${2:-60}
jobs=${HMI_FUZZ_JOBS:-$(nproc)}
build=build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHMI_FUZZ=ON >/dev/null
list=$build/fuzz-targets.txt
[[ $target == list ]] && { cut -d' ' -f1 "$list"; exit 0; }
names=$(cut -d' ' -f1 "$list")
if [[ $target != all ]]; then
  for n in ${target//,/ }; do
    grep -q "^$n " "$list" || { echo "fuzz.sh: no target $n (targets: $(echo $names))" >&2; exit 2; }
  done
  names=${target//,/ }
fi
cmake --build "$build" -j "$jobs" --target $(for n in $names; do grep "^$n " "$list" | cut -d' ' -f2 | xargs basename; done) >/dev/null

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export HMI_NO_REALTIME=1 HMI_SOURCE_DIR=$PWD HMI_TRACE_FILE=$PWD/$build/fuzz-trace.log
status=0
summary=()
for name in $names; do
  read -r _ exe corpus < <(grep "^$name " "$list")
  work=$build/corpus/$name findings=$build/findings/$name logs=$build/logs/$name
  mkdir -p "$work" "$findings" "$logs"
  rm -f "$logs"/*.log
  before=$(ls "$work" | wc -l)
  echo "== $name: $seconds s on $jobs workers"
  # -fork keeps going after a finding and leaves each one's input in findings/.
  (cd "$logs" && "$exe" -fork="$jobs" -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 -max_total_time="$seconds" \
      -rss_limit_mb=2048 -timeout=25 -artifact_prefix="$PWD/../../findings/$name/" -print_final_stats=1 \
      "$PWD/../../corpus/$name" $(for d in seeds regressions; do [[ -d $corpus/$d ]] && echo "$corpus/$d"; done) \
      >run.txt 2>&1) || true
  log=$logs/run.txt
  total=$(grep -oE '#[0-9]+' "$log" | tail -1 | tr -d '#' || true)
  cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | cut -d' ' -f2 || true)
  ft=$(grep -oE 'ft: [0-9]+' "$log" | tail -1 | cut -d' ' -f2 || true)
  found=$(ls "$findings" | wc -l)
  after=$(ls "$work" | wc -l)
  [[ $found -gt 0 ]] && status=1
  # A target that never got to run its inputs has tested nothing: that fails too.
  if [[ -z $total ]]; then
    echo "fuzz.sh: $name ran no inputs (see $log)" >&2
    status=1
  fi
  summary+=("$(printf '%-18s %12s execs %8s edges %8s features %6s corpus (+%s) %4s findings' \
      "$name" "${total:-0}" "${cov:-?}" "${ft:-?}" "$after" "$((after - before))" "$found")")
done
echo
echo "== summary (findings in $build/findings/<target>/)"
printf '%s\n' "${summary[@]}"
exit $status
