#!/usr/bin/env bash
# Runs each test program of a build once more as one process with its tests in shuffled
# order, JOBS programs at a time. CTest runs each program's tests in their declared order,
# a share of them per process, so a test relying on what an earlier one left behind (a
# global, a file, the working folder) in another order fails only here. The seed is printed; TEST_SHUFFLE_SEED=N repeats an order.
#
# Each program runs as SHUFFLE_SHARDS processes (2 by default), each with its share of the
# tests in shuffled order, so that the longest program does not hold up the whole pass.
#
#   tools/shuffled.sh BUILD_DIR [JOBS]
set -uo pipefail
source "$(dirname "$0")/side_by_side.sh"
BUILD=${1:?build folder}
JOBS=${2:-$(nproc)}
SEED=${TEST_SHUFFLE_SEED:-$(( $(date +%s) % 99999 + 1 ))}
SHARDS=${SHUFFLE_SHARDS:-2}
cd "$BUILD/tests" || exit 1

# The largest programs (they hold the most tests) start first.
programs=()
for prog in $(ls -S test_*); do
  [ -f "$prog" ] && [ -x "$prog" ] && programs+=("$prog")
done
shares=()
for prog in "${programs[@]}"; do
  for (( k = 0; k < SHARDS; k++ )); do shares+=("$prog:$k"); done
done

# The playing test drives the real programs alone, end to end: no order of other tests
# touches it, and it is the longest single test; CTest runs it.
ONCE_ONLY="-Playing.*"

run_share() {
  local prog=${1%%:*} k=${1##*:}
  if GTEST_FILTER=$ONCE_ONLY GTEST_TOTAL_SHARDS=$SHARDS GTEST_SHARD_INDEX=$k ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "./$prog" --gtest_shuffle --gtest_random_seed="$SEED" --gtest_brief=1 >"$prog.shuffled.$k.log" 2>&1; then
    : >"$prog.shuffled.$k.passed"
  else
    rm -f "$prog.shuffled.$k.passed"
  fi
}

rm -f ./*.shuffled.*passed
side_by_side "$JOBS" run_share "${shares[@]}"

failed=0
for prog in "${programs[@]}"; do
  ok=1
  for (( k = 0; k < SHARDS; k++ )); do
    if [ ! -f "$prog.shuffled.$k.passed" ]; then
      ok=0
      tail -n 60 "$prog.shuffled.$k.log"
      echo "$prog: failed in shuffled order; repeat with: (cd $BUILD/tests && GTEST_TOTAL_SHARDS=$SHARDS GTEST_SHARD_INDEX=$k ./$prog --gtest_shuffle --gtest_random_seed=$SEED)"
    fi
  done
  if (( ok )); then
    echo "$prog: passed in shuffled order (--gtest_random_seed=$SEED, $SHARDS shares)"
  else
    failed=1
  fi
done
exit $failed
