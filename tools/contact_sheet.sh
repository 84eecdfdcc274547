#!/bin/bash
# Refreshes game/contact_sheet.png, the reviewable picture of every tile picture beside its
# number and its name in the tile tables, from game/art/pictures.txt. Run it after changing
# the recipe or the tables, and commit the picture with the change.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/contact}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDREL_TESTS=OFF -DDREL_BENCH=OFF >/dev/null
cmake --build "$build" --target mkpics -j3 >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$root/game" && "$build/tools/pics/mkpics" art/pictures.txt "$out" --contact "$root/game/contact_sheet.png")
echo "wrote game/contact_sheet.png"
