#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when some are missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config python3
  liblua5.1-0-dev libtolua++5.1-dev
  zlib1g-dev libpng-dev libloadpng4-dev liballegro4-dev
  libmpg123-dev libmariadb-dev libcrypt-dev lame
  libgtest-dev libgmock-dev libbenchmark-dev
  mariadb-server xvfb xauth xdotool
  clang libclang-rt-14-dev lld
)
OPTIONAL=(ccache)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  for p in "${OPTIONAL[@]}"; do
    $SUDO apt-get install -y -qq --no-install-recommends "$p" >/dev/null 2>&1 || true
  done
fi
