#!/usr/bin/env bash
# Installs what is missing, builds everything, runs every test through ctest;
# then builds the core, and the diagram control with its tests, again with AddressSanitizer
# and UBSan and runs their tests, and
# replays the fuzz targets' saved inputs in a clang build with libFuzzer (tools/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
vistel_ensure_packages "${vistel_build_packages[@]}" "${vistel_test_packages[@]}"

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300

if [ "${VISTEL_SKIP_SANITIZE:-0}" != 1 ]; then
  cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DVISTEL_CORE_ONLY=ON -DVISTEL_SANITIZE=ON >/dev/null
  cmake --build build-sanitize -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -L core --timeout 300

  # The diagram control with its host tests once more under the sanitizers: hosts drive it
  # through raw dispatch ids, and a stale id or a handler that edits the diagram must not
  # reach freed memory.
  cmake -S . -B build-sanitize-control -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVISTEL_SANITIZE=ON >/dev/null
  cmake --build build-sanitize-control -j "$jobs" \
        --target tesk tesk-regsvr tesk_e2e_tests tesk_control_tests diagramkit_tests
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize-control --output-on-failure -j "$jobs" -L control --timeout 300
fi

# The fuzz targets' saved inputs once more, in the clang build with libFuzzer, where clang
# is installed; the replays above already ran them through GCC.
if [ "${VISTEL_SKIP_FUZZ:-0}" != 1 ] && command -v clang++ >/dev/null 2>&1; then
  VISTEL_JOBS="$jobs" tools/fuzz.sh --replay
fi
