#!/usr/bin/env bash
# The test command: installs what is missing, checks that the libraries include one way
# (tools/layers.py), builds the libraries, the programs, the tests, the benches and the fuzz
# targets (clang with AddressSanitizer, UBSan and the fuzzers' coverage, -Werror), then runs
# every test under CTest with each program's tests in a shuffled order (a test that relies
# on what an earlier one left behind fails in some order; the seed is printed and repeats
# it). Beside the tests, which spend most of their time waiting on the game's clock or on a
# server, and at the lowest priority, it runs the fuzz targets side by side and then every
# bench program once briefly (a bench that crashes or never ends fails). Beside the tests in
# the same way it also makes the play command's build (tools/release_build.sh: Release, the
# system's compiler) in a folder of its own with every warning an error (a warning of the
# configuration or the linker fails it too). Their output follows the tests'. Ends with the wall time of each phase, also when
# a phase fails.
#
#   BUILD_DIR         build folder (build/test)
#   JOBS              parallel jobs for every phase (the number of cores)
#   TEST_JOBS         tests CTest runs at once (JOBS; more at once were slower here)
#   FUZZ_BUDGET       wall seconds the fuzz phase may take in all (16); each target runs
#                     for its share of it, at least FUZZ_MIN_SECONDS (3)
#   BENCH_TIMEOUT     processor seconds a bench may spend in the bench phase (180)
#   RELEASE_DIR       the folder of the play command's build ($BUILD-release)
#   TEST_SHUFFLE_SEED the seed of the tests' order (from the clock)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build/test}
JOBS=${JOBS:-$(nproc)}
FUZZ_BUDGET=${FUZZ_BUDGET:-16}
FUZZ_MIN_SECONDS=${FUZZ_MIN_SECONDS:-3}

script_started=$(date +%s%N)
side_pid=""
release_pid=""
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
  local i
  for i in "${!phase_names[@]}"; do
    awk -v n="${phase_names[$i]}" -v ms="${phase_seconds[$i]}" 'BEGIN { printf "  %-26s %7.1f s\n", n, ms / 1000 }'
  done
  # What runs beside the tests overlaps them: the total is the wall time, not the sum.
  awk -v ms="$(( ($(date +%s%N) - script_started) / 1000000 ))" 'BEGIN { printf "  %-26s %7.1f s\n", "total", ms / 1000 }'
  if [ -n "$side_pid" ]; then kill -- "$side_pid" 2>/dev/null || true; fi
  if [ -n "$release_pid" ]; then kill -- -"$release_pid" 2>/dev/null || true; fi
  [ "$status" -eq 0 ] || echo "FAILED (exit $status)"
}
trap print_summary EXIT

begin_phase setup
bash tools/setup.sh
end_phase

# What runs beside the build and the tests takes only the processor time they leave; the
# idle class, where the system allows it, gives way to them entirely.
beside=(nice -n 19)
if chrt --idle 0 true 2>/dev/null; then beside=(chrt --idle 0 nice -n 19); fi
mkdir -p "$BUILD"


# The system's interpreter where there is one: a version manager's shim in front of it
# costs half a second a call, and the configure and build call it a few dozen times.
PYTHON=$(command -v /usr/bin/python3 || command -v python3)

begin_phase layers
"$PYTHON" tools/layers.py
end_phase

begin_phase configure
# Ninja schedules the many small targets better than make; a build folder made earlier
# keeps the generator it was made with.
GENERATOR=()
if [ ! -f "$BUILD/CMakeCache.txt" ] && command -v ninja >/dev/null; then GENERATOR=(-G Ninja); fi
cmake -S . -B "$BUILD" "${GENERATOR[@]}" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Check -DDREL_SANITIZE=ON -DDREL_WERROR=ON -DDREL_BENCH=ON -DDREL_FUZZ=ON \
  -DPython3_EXECUTABLE="$PYTHON" >/dev/null
end_phase

begin_phase build
# Everything at once, the benches and fuzz targets too: built beside the tests at the lowest
# priority they slowed the tests by more than building them first takes.
cmake --build "$BUILD" -j "$JOBS"
end_phase

# The play command's build, beside the tests, which leave about half the cores idle: beside
# the test build even in the idle class it slowed that build by two thirds of its own time,
# and the tests less. make's -k goes on past a warning to show them all;
# an object that warned is never made, so the next run compiles it, and fails, again. A
# session of its own, so that an early end takes its compilers with it.
RELEASE=${RELEASE_DIR:-$BUILD-release}
release_log=$(realpath "$BUILD")/release-build.log
release_ended=$(realpath "$BUILD")/release-build.ended
rm -f "$release_ended"
release_started=$(date +%s%N)
MAKEFLAGS=-k setsid "${beside[@]}" bash -c 'bash tools/release_build.sh "$@"; s=$?; date +%s%N >"$0"; exit "$s"' \
  "$release_ended" "$RELEASE" "$JOBS" -DDREL_WERROR=ON >"$release_log" 2>&1 &
release_pid=$!

side_log=$(realpath "$BUILD")/beside-the-tests.log
side_times=$(realpath "$BUILD")/beside-the-tests.times
side_fuzz_status=$(realpath "$BUILD")/beside-the-tests.fuzz-status
: >"$side_times"
rm -f "$side_fuzz_status"
(
  timed() {
    local name=$1 started status=0
    shift
    started=$(date +%s%N)
    "${beside[@]}" "$@" || status=$?
    echo "$name $(( ($(date +%s%N) - started) / 1000000 ))" >>"$side_times"
    return "$status"
  }
  fuzz_status=0 bench_status=0
  timed fuzz bash tools/fuzz.sh "$BUILD" "$JOBS" "$FUZZ_BUDGET" "$FUZZ_MIN_SECONDS" || fuzz_status=1
  timed bench bash tools/benches.sh "$BUILD" "$JOBS" "${BENCH_TIMEOUT:-180}" || bench_status=1
  echo "$fuzz_status" >"$side_fuzz_status"
  exit $(( fuzz_status || bench_status ))
) >"$side_log" 2>&1 &
side_pid=$!
echo "the fuzz targets and benches run beside the tests: $side_log; the play command's build: $release_log"

begin_phase ctest
# One pass in a shuffled order: CTest splits the larger programs into shares (each keeps its
# tests whatever the order), and every share runs its tests in the order the seed gives.
SEED=${TEST_SHUFFLE_SEED:-$(( $(date +%s) % 99999 + 1 ))}
TEST_JOBS=${TEST_JOBS:-$JOBS}
echo "tests in shuffled order, seed $SEED (TEST_SHUFFLE_SEED=$SEED repeats it), $TEST_JOBS at a time"
test_status=0
(cd "$BUILD" && GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=$SEED ctest --output-on-failure -j "$TEST_JOBS") || test_status=$?
end_phase

side_status=0
wait "$side_pid" || side_status=$?
side_pid=""
cat "$side_log"
while read -r name ms; do
  phase_names+=("$name, beside the tests")
  phase_seconds+=("$ms")
done <"$side_times"
# A bench that failed beside the tests runs once more now that they have ended, at the normal
# priority: one that starts a server and a client waits for them on the clock, which the
# lowest priority on a busy machine of few cores may let run out.
again=()
for failed in "$(realpath "$BUILD")"/bench-brief/*.failed; do
  [ -f "$failed" ] && again+=("$(basename "$failed" .failed)")
done
if (( side_status != 0 && ${#again[@]} > 0 )) && [ -f "$side_fuzz_status" ]; then
  echo "The benches that failed beside the tests, once more now that the tests have ended:"
  if bash tools/benches.sh "$BUILD" "$JOBS" "${BENCH_TIMEOUT:-180}" "${again[@]}"; then
    side_status=$(cat "$side_fuzz_status")
  fi
fi
(( side_status == 0 )) || echo "fuzzing or a bench failed: see above"
release_status=0
wait "$release_pid" || release_status=$?
release_pid=""
phase_names+=("release build, beside")
phase_seconds+=("$(( ($(cat "$release_ended" 2>/dev/null || date +%s%N) - release_started) / 1000000 ))")
# What the configuration or the linker warns of fails it too.
if grep -q -i -E 'warning[:( ]' "$release_log"; then release_status=1; fi
# Its output without the progress lines: what it warned of, if anything.
echo "The play command's build ($RELEASE, every warning an error; all of it in $release_log):"
grep -v -E '^\[ *[0-9]+%\] |^Consolidate compiler generated dependencies' "$release_log" || echo "  no warning"
(( release_status == 0 )) || echo "the play command's build failed: it printed a warning (see above)"
if (( test_status != 0 )); then
  # The failures again at the end, where a reader of a cut output still finds them.
  echo
  echo "What the failing tests said (all of it above, and in $BUILD/Testing/Temporary/LastTest.log):"
  grep -a -E -A6 ': Failure$|^\[  FAILED  \]|Sanitizer|runtime error:|Test timeout|Exception:' \
    "$BUILD/Testing/Temporary/LastTest.log" 2>/dev/null | cut -c1-300 | head -n 80 || true
fi
(( test_status == 0 && side_status == 0 && release_status == 0 ))
