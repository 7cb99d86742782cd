#!/bin/sh
# Installs what Tolvenka needs from Debian's packages. Safe to run twice:
# it only calls apt-get when a package is missing.
#   install-deps.sh          build and run the program
#   install-deps.sh --tests  also everything the test command uses
set -eu
packages="cmake ninja-build g++ pkg-config libicu-dev qt6-base-dev
  firebird3.0-server-core firebird3.0-utils firebird-dev libfbclient2"
if [ "${1:-}" = "--tests" ]; then
  packages="$packages googletest libgtest-dev xvfb xauth x11-apps imagemagick
    firebird3.0-server clang libclang-rt-14-dev mingw-w64 binutils-mingw-w64 python3"
fi
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing
fi
