#!/usr/bin/env bash
# The build of the play command (tools/play.sh): the server drelsv and the client drel in
# Release with the system's compiler (gcc on Debian), in their run folder with the bundled
# world. The test command (tools/test.sh) makes the same build in a folder of its own with
# every compiler warning an error, so that the first build a newcomer makes prints none.
#
#   bash tools/release_build.sh BUILD_DIR JOBS [CMAKE_OPTION ...]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:?build folder}
JOBS=${2:?parallel jobs}
shift 2
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DDREL_TESTS=OFF -DDREL_BENCH=OFF "$@" >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target drelsv drel
