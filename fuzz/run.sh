#!/usr/bin/env bash
# Builds the fuzz targets of the node text reader, of the preference files,
# of the WAV reader and of the OBJ reader and runs each for a while. Not part of ./test.sh.
#
#   fuzz/run.sh [SECONDS] [TARGET...]    default: 60 seconds for each target
#
# Targets: NodeTextFuzzer, PreferenceFuzzer, WaveFuzzer, ObjFuzzer. New interesting inputs are kept in
# build-fuzz/corpus/<target>/; inputs that crash land in build-fuzz/crashes/
# and become test cases in Keystone/tests/. ZN_FUZZ_BUILD_DIR picks another
# build folder. Exit status 1 when a target found a crash.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
if (($# > 0)); then shift; fi
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(NodeTextFuzzer PreferenceFuzzer WaveFuzzer ObjFuzzer)
fi
build=${ZN_FUZZ_BUILD_DIR:-$root/build-fuzz}

compilers=()
if command -v clang++ >/dev/null 2>&1; then
  compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
else
  echo "clang++ not found: building with the default compiler and a plain random driver"
fi
export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zinkraft-ccache}
cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${compilers[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  crashes=$build/crashes
  mkdir -p "$corpus" "$crashes"
  # A target reads with the dictionary of its kind of input, when it has one.
  dict=()
  case $target in
    NodeTextFuzzer | PreferenceFuzzer) dict=(-dict="$root/fuzz/nodetext.dict") ;;
    WaveFuzzer) dict=(-dict="$root/fuzz/wave.dict") ;;
    ObjFuzzer) dict=(-dict="$root/fuzz/obj.dict") ;;
  esac
  echo "== $target for $seconds s"
  if ! "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
      "${dict[@]}" -artifact_prefix="$crashes/$target-" \
      "$corpus" "$root/fuzz/seeds/$target"; then
    echo "== $target found a crash: see $crashes"
    status=1
  fi
done
exit $status
