#!/usr/bin/env bash
# Fuzzing with libFuzzer (clang): builds the core instrumented in its own build folder and
#   tools/fuzz.sh TARGET SECONDS [libFuzzer options...]  runs one target for that long;
#   tools/fuzz.sh --replay                               replays every saved input of every target;
#   tools/fuzz.sh --list                                 names the targets.
# New inputs that widen the coverage go to build-fuzz/corpus/TARGET (the seeds under
# tests/fuzz/corpus/TARGET are only read); an input that fails is saved under
# tests/fuzz/crashes/TARGET/, where the replay test picks it up from then on.
# Environment: VISTEL_FUZZ_BUILD (build folder, default build-fuzz), VISTEL_JOBS (default 4),
# TMPDIR (scratch files of the targets, default /dev/shm when there is one).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VISTEL_FUZZ_BUILD:-$root/build-fuzz}"
jobs="${VISTEL_JOBS:-4}"
fuzzdir="$root/tests/fuzz"

targets() {
  sed -n 's/^vistel_add_fuzz_target(\([a-z_0-9]*\).*/\1/p' "$fuzzdir/CMakeLists.txt"
}

usage() {
  echo "usage: $0 TARGET SECONDS [libFuzzer options...] | --replay | --list" >&2
  echo "targets: $(targets | tr '\n' ' ')" >&2
  exit 2
}

configure() {
  if ! command -v clang++ >/dev/null 2>&1; then
    echo "clang++ is not installed (Debian: clang, libclang-rt-14-dev)" >&2
    exit 1
  fi
  # The libraries get coverage counters; only the targets link the fuzzer itself.
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVISTEL_CORE_ONLY=ON -DVISTEL_SANITIZE=ON \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
}

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
# Targets that read files write them to a scratch folder; memory makes their syncs cheap.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

case "${1:-}" in
  --list)
    targets
    ;;
  --replay)
    configure
    cmake --build "$build" -j "$jobs" --target vistel_fuzz
    ctest --test-dir "$build" -R '^fuzz_replay_' --output-on-failure -j "$jobs"
    ;;
  ""|-*)
    usage
    ;;
  *)
    target="$1"
    seconds="${2:-}"
    [ -n "$seconds" ] || usage
    shift 2
    targets | grep -qx "$target" || usage
    configure
    cmake --build "$build" -j "$jobs" --target "fuzz_$target"
    work="$build/corpus/$target"
    crashes="$fuzzdir/crashes/$target"
    mkdir -p "$work" "$crashes"
    exec "$build/bin/fuzz_$target" "$work" "$fuzzdir/corpus/$target" \
      -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$crashes/" -print_final_stats=1 "$@"
    ;;
esac
