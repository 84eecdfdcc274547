#!/usr/bin/env bash
# Builds the game and starts it on the bundled world: installs missing Debian packages,
# makes a Release build in build/release, assembles its run folder and starts the client
# drel there, which starts its own local server for "localhost". Arguments go to the
# client ("-s" logs in at once with the settings saved in client.cfg, "-c" opens the
# character creation form).
#
#   bash tools/play.sh server [local | CONFIG_FILE]
# starts the server drelsv alone instead (Ctrl-C stops it).
#
# The server runs a MariaDB of its own for the run folder (README, "The database"): the
# setup installs the package mariadb-server, the server does the rest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
BUILD=${BUILD_DIR:-build/release}
bash tools/release_build.sh "$BUILD" "$(nproc)"
if [ "${1:-}" = server ]; then
  shift
  echo "Starting the server in $BUILD/run (Ctrl-C stops it)."
  exec "$BUILD/run/drelsv" "$@"
fi
echo "Starting the client in $BUILD/run."
exec "$BUILD/run/drel" "$@"
