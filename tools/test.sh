#!/usr/bin/env bash
# Installs what is missing, builds with sanitizers and -Werror, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
BUILD=${BUILD_DIR:-build/test}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DDREL_SANITIZE=ON -DDREL_WERROR=ON -DDREL_BENCH=ON >/dev/null
cmake --build "$BUILD" -j "$(nproc)"

# The libFuzzer targets: built with clang in their own folder, each run for a bounded
# time from its seed corpus (fuzz/corpus/NAME). A crash or sanitizer report fails the run.
FUZZ_BUILD=${FUZZ_BUILD_DIR:-build/fuzz}
FUZZ_SECONDS=${FUZZ_SECONDS:-30}
cmake -S . -B "$FUZZ_BUILD" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDREL_SANITIZE=ON -DDREL_FUZZ=ON -DDREL_TESTS=OFF -DDREL_BENCH=OFF >/dev/null
for seeds in fuzz/corpus/*/; do
  name=$(basename "$seeds")
  cmake --build "$FUZZ_BUILD" -j "$(nproc)" --target "fuzz_$name" >/dev/null
  work="$FUZZ_BUILD/corpus/$name"
  mkdir -p "$work"
  if ! "$FUZZ_BUILD/fuzz/fuzz_$name" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=4096 \
      -artifact_prefix="$FUZZ_BUILD/" "$work" "$seeds" >"$FUZZ_BUILD/$name.log" 2>&1; then
    tail -n 60 "$FUZZ_BUILD/$name.log"
    echo "fuzz_$name: failed (inputs saved under $FUZZ_BUILD/)"
    exit 1
  fi
  echo "fuzz_$name: $(grep -Eo 'Done [0-9]+ runs in [0-9]+ second' "$FUZZ_BUILD/$name.log" || echo done), no crash"
done

cd "$BUILD"
ctest --output-on-failure -j "$(nproc)"

# ctest runs every test in a process of its own. Each test program runs once more as one
# process with its tests in shuffled order, so that a test relying on what an earlier one
# left behind (a global, a file, the working folder) fails here. The seed is printed, and
# TEST_SHUFFLE_SEED=N repeats an order.
SEED=${TEST_SHUFFLE_SEED:-$(( $(date +%s) % 99999 + 1 ))}
cd tests
for prog in test_*; do
  [ -f "$prog" ] && [ -x "$prog" ] || continue
  log="$prog.shuffled.log"
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "./$prog" --gtest_shuffle --gtest_random_seed="$SEED" --gtest_brief=1 >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "$prog: failed in shuffled order; repeat with: (cd $BUILD/tests && ./$prog --gtest_shuffle --gtest_random_seed=$SEED)"
    exit 1
  fi
  echo "$prog: passed in shuffled order (--gtest_random_seed=$SEED)"
done
