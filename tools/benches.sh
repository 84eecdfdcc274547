#!/usr/bin/env bash
# Runs every bench program of a build once, briefly, side by side, to show that each still
# sets up, measures and ends: DREL_BENCH_BRIEF=1 cuts what a bench fixes for itself (a count
# of iterations, a run of so many seconds) to the least that goes through all of it, and
# every benchmark runs for the least time. Nothing is measured here.
#
#   tools/benches.sh BUILD_DIR [JOBS] [TIMEOUT_SECONDS] [PROGRAM ...]
#
# With PROGRAMs (names such as bench_saves) it runs those alone, as a second try, keeping
# their output under BUILD_DIR/bench-brief-again.
#
# A bench that crashes, reports a sanitizer error, has a benchmark whose setup did not load
# what it measures ("ERROR OCCURRED"), or has spent TIMEOUT_SECONDS (180) of processor time
# fails the command; so does one still running after ten times that on the clock (one that
# waits for ever). Processor time, not the clock's: beside the tests, at the lowest priority
# on a machine of two cores, a bench may wait minutes for the processor. Each runs in a
# folder of its own under BUILD_DIR/bench-brief, its output beside it.
set -uo pipefail
source "$(dirname "$0")/side_by_side.sh"
cd "$(dirname "$0")/.."
BUILD=${1:?build folder}
JOBS=${2:-$(nproc)}
TIMEOUT=${3:-180}

shift $(( $# < 3 ? $# : 3 ))
programs=("$@")
results=$(realpath "$BUILD")/bench-brief-again
if (( ${#programs[@]} == 0 )); then
  for program in "$BUILD"/bench/bench_*; do
    [ -f "$program" ] && [ -x "$program" ] && programs+=("$(basename "$program")")
  done
  results=$(realpath "$BUILD")/bench-brief
fi
(( ${#programs[@]} > 0 )) || { echo "benches: none built in $BUILD/bench"; exit 1; }
echo "benches: ${#programs[@]} programs, $JOBS at a time, each once briefly"

rm -rf "$results"
mkdir -p "$results"

run_bench() {
  local name=$1 status=0 started ended
  local program log work
  program=$(realpath "$BUILD/bench/$name")
  log="$results/$name.log"
  work="$results/$name"
  mkdir -p "$work"
  started=$(date +%s)
  (cd "$work" && ulimit -S -t "$TIMEOUT" &&
    DREL_BENCH_BRIEF=1 timeout -k 10 "$(( TIMEOUT * 10 ))" "$program" --benchmark_min_time=0.001) >"$log" 2>&1 ||
    status=$?
  ended=$(date +%s)
  if (( status == 152 )); then
    echo "$name: spent $TIMEOUT s of processor time" >"$results/$name.failed"
  elif (( status == 124 || status == 137 )); then
    echo "$name: still running after $(( TIMEOUT * 10 )) s" >"$results/$name.failed"
  elif (( status != 0 )); then
    echo "$name: exit $status" >"$results/$name.failed"
  elif grep -q "ERROR OCCURRED" "$log"; then
    echo "$name: $(grep -m1 -o "ERROR OCCURRED.*" "$log")" >"$results/$name.failed"
  else
    echo "$name: ran in $(( ended - started )) s" >"$results/$name.passed"
  fi
}

side_by_side "$JOBS" run_bench "${programs[@]}"

failed=0
for name in "${programs[@]}"; do
  if [ -f "$results/$name.passed" ]; then
    cat "$results/$name.passed"
  else
    failed=1
    tail -n 40 "$results/$name.log"
    cat "$results/$name.failed" 2>/dev/null || echo "$name: no result"
    echo "  log: $results/$name.log"
  fi
done
exit $failed
