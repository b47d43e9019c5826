#!/usr/bin/env bash
# Builds the fuzz targets of the node text reader, of the preference files,
# of the WAV reader, of the OBJ reader and of the scene, resource and clip
# readers and runs each for a while. Not part of ./test.sh (which replays
# their seeds).
#
#   fuzz/run.sh [SECONDS] [TARGET...]    default: 60 seconds for each target
#
# Targets: NodeTextFuzzer, PreferenceFuzzer, WaveFuzzer, ObjFuzzer, SceneFuzzer. New interesting inputs are kept in
# build-fuzz/corpus/<target>/; inputs that crash land in build-fuzz/crashes/
# and become test cases in the reader's own tests. ZN_FUZZ_BUILD_DIR picks another
# build folder. Exit status 1 when a target found a crash.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
if (($# > 0)); then shift; fi
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(NodeTextFuzzer PreferenceFuzzer WaveFuzzer ObjFuzzer SceneFuzzer)
fi
build=${ZN_FUZZ_BUILD_DIR:-$root/build-fuzz}

compilers=()
if command -v clang++ >/dev/null 2>&1; then
  compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
else
  echo "clang++ not found: building with the default compiler and a plain random driver"
fi
export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zinkraft-ccache}
standalone=()
scene=0
for target in "${targets[@]}"; do
  if [[ $target == SceneFuzzer ]]; then scene=1; else standalone+=("$target"); fi
done
if ((${#standalone[@]} > 0)); then
  cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${compilers[@]}" >/dev/null
  cmake --build "$build" -j "$(nproc)" -t "${standalone[@]}"
fi
# The scene readers need the kernel and the plug-ins: the main tree, built
# with the sanitizers (and libFuzzer's instrumentation under clang).
if ((scene)); then
  engine=()
  if ((${#compilers[@]} > 0)); then engine=(-DZN_FUZZ_ENGINE=libfuzzer); fi
  cmake -S "$root" -B "$build/scene" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${compilers[@]}" \
    -DZN_SANITIZE=address,undefined -DZN_BUILD_BENCH=OFF "${engine[@]}" >/dev/null
  cmake --build "$build/scene" -j "$(nproc)" -t SceneFuzzer
  ln -sf "$build/scene/fuzz/SceneFuzzer" "$build/SceneFuzzer"
  # Its seeds: the golden scene files of the tests, the new-scene template
  # and the hand-written ones.
  mkdir -p "$build/seeds/SceneFuzzer"
  cp "$root"/fuzz/seeds/SceneFuzzer/* "$build/scene/bin/UI/Untitled" "$build/seeds/SceneFuzzer/"
  for golden in "$root"/*/tests/data/*.zn2 "$root"/Plugins/*/tests/data/*.zn2; do
    cp "$golden" "$build/seeds/SceneFuzzer/$(basename "$(dirname "$(dirname "$(dirname "$golden")")")")-$(basename "$golden")"
  done
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The scene target draws with Mesa's software renderer and plays no sound;
# leaks inside the system's libraries are not ours.
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}
status=0
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  crashes=$build/crashes
  mkdir -p "$corpus" "$crashes"
  # A target reads with the dictionary of its kind of input, when it has one,
  # and with options of its own.
  options=()
  seeds=$root/fuzz/seeds/$target
  display=()
  case $target in
    NodeTextFuzzer | PreferenceFuzzer) options=(-dict="$root/fuzz/nodetext.dict") ;;
    WaveFuzzer) options=(-dict="$root/fuzz/wave.dict") ;;
    ObjFuzzer) options=(-dict="$root/fuzz/obj.dict") ;;
    SceneFuzzer)
      options=(-dict="$root/fuzz/scene.dict")
      seeds=$build/seeds/SceneFuzzer
      # Each new function would start a symbolizer over the whole kernel;
      # the software renderer draws in the fuzzer's own thread.
      options+=(-print_funcs=0)
      export LP_NUM_THREADS=0
      # It draws into a pbuffer when a display is at hand.
      if [[ -z ${DISPLAY:-} ]] && command -v xvfb-run >/dev/null 2>&1; then
        display=(xvfb-run -a -s "-screen 0 640x480x24 -noreset")
      fi
      ;;
  esac
  echo "== $target for $seconds s"
  if ! "${display[@]}" "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
      "${options[@]}" -artifact_prefix="$crashes/$target-" \
      "$corpus" "$seeds"; then
    echo "== $target found a crash: see $crashes"
    status=1
  fi
done
exit $status
