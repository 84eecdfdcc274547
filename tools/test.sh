#!/usr/bin/env bash
# Installs what is missing, builds with sanitizers and -Werror, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
BUILD=${BUILD_DIR:-build/test}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DDREL_SANITIZE=ON -DDREL_WERROR=ON -DDREL_BENCH=ON >/dev/null
cmake --build "$BUILD" -j "$(nproc)"
cd "$BUILD"
ctest --output-on-failure -j "$(nproc)"
