#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it; arguments go to the program
# (a configuration file to open).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
vistel_ensure_packages "${vistel_build_packages[@]}"

mkdir -p build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >build/run-configure.log 2>&1 ||
  { cat build/run-configure.log >&2; exit 1; }
if ! cmake --build build -j "$(nproc)" --target Vistel3 >build/run-build.log 2>&1; then
  cat build/run-build.log >&2
  exit 1
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'TEXT'
No display: DISPLAY and WAYLAND_DISPLAY are both empty, so the program cannot show its window.
Run it on a virtual X server instead (Debian packages xvfb and xauth):

    xvfb-run -a -s '-screen 0 1280x900x24' ./run.sh [configuration.WQ3]
TEXT
  exit 1
fi
exec build/bin/Vistel3 "$@"
