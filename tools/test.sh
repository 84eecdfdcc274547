#!/usr/bin/env bash
# The test command: installs what is missing, checks that the libraries include one way
# (tools/layers.py), builds the whole tree once (clang with
# AddressSanitizer, UBSan and the fuzzers' coverage, -Werror), runs the fuzz targets side
# by side, runs every bench program once briefly (a bench that crashes or never ends fails),
# then every test under CTest with each program's tests in a shuffled order (a test
# that relies on what an earlier one left behind fails in some order; the seed is printed
# and repeats it). Ends with the wall time of each phase, also when a phase fails.
#
#   BUILD_DIR         build folder (build/test)
#   JOBS              parallel jobs for every phase (the number of cores)
#   TEST_JOBS         tests CTest runs at once (one and a half times JOBS: most of a test's
#                     time is spent waiting on the game's clock or on a server)
#   FUZZ_BUDGET       wall seconds the fuzz phase may take in all (30); each target runs
#                     for its share of it, at least FUZZ_MIN_SECONDS (5)
#   BENCH_TIMEOUT     wall seconds a bench may run in the bench phase (180)
#   TEST_SHUFFLE_SEED the seed of the tests' order (from the clock)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build/test}
JOBS=${JOBS:-$(nproc)}
FUZZ_BUDGET=${FUZZ_BUDGET:-30}
FUZZ_MIN_SECONDS=${FUZZ_MIN_SECONDS:-5}

phase_names=()
phase_seconds=()
phase_started=0
current_phase=""
begin_phase() {
  current_phase=$1
  phase_started=$(date +%s%N)
  echo "== $1"
}
end_phase() {
  local now
  now=$(date +%s%N)
  phase_names+=("$current_phase")
  phase_seconds+=("$(( (now - phase_started) / 1000000 ))")
  current_phase=""
}
print_summary() {
  local status=$?
  [ -n "$current_phase" ] && end_phase
  echo
  echo "Wall time by phase:"
  local i total=0
  for i in "${!phase_names[@]}"; do
    awk -v n="${phase_names[$i]}" -v ms="${phase_seconds[$i]}" 'BEGIN { printf "  %-14s %7.1f s\n", n, ms / 1000 }' 
    total=$(( total + phase_seconds[i] ))
  done
  awk -v ms="$total" 'BEGIN { printf "  %-14s %7.1f s\n", "total", ms / 1000 }' 
  [ "$status" -eq 0 ] || echo "FAILED (exit $status)"
}
trap print_summary EXIT

begin_phase setup
bash tools/setup.sh
end_phase

begin_phase layers
python3 tools/layers.py
end_phase

begin_phase configure
# Ninja schedules the many small targets better than make; a build folder made earlier
# keeps the generator it was made with.
GENERATOR=()
if [ ! -f "$BUILD/CMakeCache.txt" ] && command -v ninja >/dev/null; then GENERATOR=(-G Ninja); fi
cmake -S . -B "$BUILD" "${GENERATOR[@]}" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Check -DDREL_SANITIZE=ON -DDREL_WERROR=ON -DDREL_BENCH=ON -DDREL_FUZZ=ON >/dev/null
end_phase

begin_phase build
cmake --build "$BUILD" -j "$JOBS"
end_phase

begin_phase fuzz
bash tools/fuzz.sh "$BUILD" "$JOBS" "$FUZZ_BUDGET" "$FUZZ_MIN_SECONDS"
end_phase

begin_phase bench
bash tools/benches.sh "$BUILD" "$JOBS" "${BENCH_TIMEOUT:-180}"
end_phase

begin_phase ctest
# One pass in a shuffled order: CTest splits the larger programs into shares (each keeps its
# tests whatever the order), and every share runs its tests in the order the seed gives.
SEED=${TEST_SHUFFLE_SEED:-$(( $(date +%s) % 99999 + 1 ))}
TEST_JOBS=${TEST_JOBS:-$(( (JOBS * 3 + 1) / 2 ))}
echo "tests in shuffled order, seed $SEED (TEST_SHUFFLE_SEED=$SEED repeats it), $TEST_JOBS at a time"
(cd "$BUILD" && GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=$SEED ctest --output-on-failure -j "$TEST_JOBS")
end_phase
