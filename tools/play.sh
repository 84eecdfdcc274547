#!/usr/bin/env bash
# Builds the game and starts it on the bundled world: installs missing Debian packages,
# makes a Release build in build/release, assembles its run folder and starts the server
# there. Until the graphical client exists, this runs the server on its own; Ctrl-C stops it.
# Arguments are passed to the server ("local", or a settings file in the run folder).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
BUILD=${BUILD_DIR:-build/release}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DDREL_TESTS=OFF -DDREL_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target drelsv
echo "Starting the server in $BUILD/run (Ctrl-C stops it)."
exec "$BUILD/run/drelsv" "$@"
