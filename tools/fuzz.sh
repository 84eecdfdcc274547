#!/usr/bin/env bash
# Runs every libFuzzer target of a build side by side, one per core, for a bounded time.
#
#   tools/fuzz.sh BUILD_DIR [JOBS] [BUDGET_SECONDS] [MIN_SECONDS]
#
# Each target fuzz/corpus/NAME/ has its program BUILD_DIR/fuzz/fuzz_NAME. The targets run
# in ceil(targets / JOBS) rounds and share BUDGET_SECONDS of wall time between the rounds,
# each running at least MIN_SECONDS. The corpus a run grows is kept in BUILD_DIR/corpus/NAME
# for the next run. A crash, leak, timeout or sanitizer report fails the command, naming
# the input that caused it and the command that replays it.
set -uo pipefail
source "$(dirname "$0")/side_by_side.sh"
cd "$(dirname "$0")/.."
BUILD=${1:?build folder}
JOBS=${2:-$(nproc)}
BUDGET=${3:-90}
MIN_SECONDS=${4:-10}

targets=()
for seeds in fuzz/corpus/*/; do
  targets+=("$(basename "$seeds")")
done
count=${#targets[@]}
(( count > 0 )) || { echo "fuzz: no targets"; exit 0; }
(( JOBS > 0 )) || JOBS=1
rounds=$(( (count + JOBS - 1) / JOBS ))
seconds=$(( BUDGET / rounds ))
(( seconds >= MIN_SECONDS )) || seconds=$MIN_SECONDS
echo "fuzz: $count targets, $JOBS at a time, $seconds s each"

results="$BUILD/fuzz-results"
rm -rf "$results"
mkdir -p "$results"

run_target() {
  local name=$1
  local program="$BUILD/fuzz/fuzz_$name"
  local work="$BUILD/corpus/$name" artifacts="$BUILD/fuzz-artifacts/$name/"
  local log="$results/$name.log"
  mkdir -p "$work" "$artifacts"
  if [ ! -x "$program" ]; then
    echo "no program $program" >"$log"
    echo "fuzz_$name: not built" >"$results/$name.failed"
    return
  fi
  # An input that runs a minute on the clock is a hang: beside the tests, at the lowest
  # priority on a machine of two cores, a quick one may still wait seconds for the processor.
  if "$program" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
      -artifact_prefix="$artifacts" "$work" "fuzz/corpus/$name" >"$log" 2>&1; then
    echo "fuzz_$name: $(grep -Eo 'Done [0-9]+ runs in [0-9]+ second' "$log" || echo done), no crash" \
      >"$results/$name.passed"
  else
    local input
    input=$(grep -Eo "Test unit written to [^ ]+" "$log" | tail -n 1 | sed 's/^Test unit written to //')
    {
      echo "fuzz_$name: failed"
      if [ -n "$input" ]; then
        echo "  input:  $input"
        echo "  replay: $program $input"
      fi
      echo "  log:    $log"
    } >"$results/$name.failed"
  fi
}

side_by_side "$JOBS" run_target "${targets[@]}"

failed=0
for name in "${targets[@]}"; do
  if [ -f "$results/$name.passed" ]; then
    cat "$results/$name.passed"
  else
    failed=1
    tail -n 60 "$results/$name.log"
    cat "$results/$name.failed" 2>/dev/null || echo "fuzz_$name: no result"
  fi
done
exit $failed
