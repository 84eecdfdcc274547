#!/usr/bin/env bash
# Runs each test program of a build once more as one process with its tests in shuffled
# order, JOBS programs at a time. CTest runs each program's tests in their declared order,
# a share of them per process, so a test relying on what an earlier one left behind (a
# global, a file, the working folder) in another order fails only here. The seed is printed; TEST_SHUFFLE_SEED=N repeats an order.
#
#   tools/shuffled.sh BUILD_DIR [JOBS]
set -uo pipefail
source "$(dirname "$0")/side_by_side.sh"
BUILD=${1:?build folder}
JOBS=${2:-$(nproc)}
SEED=${TEST_SHUFFLE_SEED:-$(( $(date +%s) % 99999 + 1 ))}
cd "$BUILD/tests" || exit 1

programs=()
for prog in test_*; do
  [ -f "$prog" ] && [ -x "$prog" ] && programs+=("$prog")
done

run_program() {
  local prog=$1
  if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "./$prog" --gtest_shuffle --gtest_random_seed="$SEED" --gtest_brief=1 >"$prog.shuffled.log" 2>&1; then
    : >"$prog.shuffled.passed"
  else
    rm -f "$prog.shuffled.passed"
  fi
}

rm -f ./*.shuffled.passed
side_by_side "$JOBS" run_program "${programs[@]}"

failed=0
for prog in "${programs[@]}"; do
  if [ -f "$prog.shuffled.passed" ]; then
    echo "$prog: passed in shuffled order (--gtest_random_seed=$SEED)"
  else
    failed=1
    tail -n 60 "$prog.shuffled.log"
    echo "$prog: failed in shuffled order; repeat with: (cd $BUILD/tests && ./$prog --gtest_shuffle --gtest_random_seed=$SEED)"
  fi
done
exit $failed
