#!/usr/bin/env bash
# Builds the fuzz targets and runs each for a while. Not part of ./test.sh
# (which replays their seeds).
#
#   fuzz/run.sh [SECONDS] [TARGET...]    default: 60 seconds for each target
#
# Targets that stand alone: NodeTextFuzzer (node text), PreferenceFuzzer
# (preference files), WaveFuzzer (WAV files), ObjFuzzer (OBJ files). Targets
# built with the main tree, its kernel, plug-ins and program code: SceneFuzzer
# (scene, resource and clip files), Scene10Fuzzer (scenes of version 1.0),
# ResourceFileFuzzer (".znr" files opened and saved), SketchFuzzer (sketches and
# control points, with the Curves plug-in), ModelSheetFuzzer (model sheets with
# their group and resource files, through the sheet's menu) and PaletteFuzzer
# (palette files through "Import palette").
#
# New interesting inputs are kept in build-fuzz/corpus/<target>/; inputs that
# crash land in build-fuzz/crashes/ and become test cases in the reader's own
# tests. ZN_FUZZ_BUILD_DIR picks another build folder; ZN_FUZZ_PARALLEL=1 runs
# the targets side by side (each one process, its output in
# build-fuzz/logs/<target>.log) instead of one after another. Exit status 1
# when a target found a crash.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
if (($# > 0)); then shift; fi
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(NodeTextFuzzer PreferenceFuzzer WaveFuzzer ObjFuzzer SceneFuzzer Scene10Fuzzer ResourceFileFuzzer
           SketchFuzzer ModelSheetFuzzer PaletteFuzzer)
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
tree=()
for target in "${targets[@]}"; do
  case $target in
    NodeTextFuzzer | PreferenceFuzzer | WaveFuzzer | ObjFuzzer) standalone+=("$target") ;;
    *) tree+=("$target") ;;
  esac
done
if ((${#standalone[@]} > 0)); then
  cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${compilers[@]}" >/dev/null
  cmake --build "$build" -j "$(nproc)" -t "${standalone[@]}"
fi
# The main tree, built with the sanitizers (and libFuzzer's instrumentation
# under clang). Each target's seeds are the files and folders that the build
# lists for it.
if ((${#tree[@]} > 0)); then
  engine=()
  if ((${#compilers[@]} > 0)); then engine=(-DZN_FUZZ_ENGINE=libfuzzer); fi
  cmake -S "$root" -B "$build/scene" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${compilers[@]}" \
    -DZN_SANITIZE=address,undefined -DZN_BUILD_BENCH=OFF "${engine[@]}" >/dev/null
  cmake --build "$build/scene" -j "$(nproc)" -t "${tree[@]}"
  for target in "${tree[@]}"; do
    ln -sf "$build/scene/fuzz/$target" "$build/$target"
    seeds=$build/seeds/$target
    rm -rf "$seeds"
    mkdir -p "$seeds"
    while read -r seed; do
      if [[ -d $seed ]]; then
        find "$seed" -maxdepth 1 -type f ! -name '.*' -exec cp {} "$seeds/" \;
      elif [[ -n $seed ]]; then
        # Named after their place in the tree: several share a name.
        name=${seed#"$root"/}
        cp "$seed" "$seeds/${name//\//-}"
      fi
    done <"$build/scene/fuzz/$target.seeds"
  done
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The targets of the main tree draw with Mesa's software renderer, in the
# fuzzer's own thread, and play no sound; leaks inside the system's libraries
# are not ours.
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0
# The widgets and dialogs that the model sheet's and the palette's targets
# drive need no real display: offscreen, each input runs twice as fast.
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}

# Runs one target; false when it found a crash.
run_target() {
  local target=$1
  local corpus=$build/corpus/$target crashes=$build/crashes
  mkdir -p "$corpus" "$crashes"
  # A target reads with the dictionary of its kind of input, when it has one,
  # and with options of its own.
  local options=() seeds=$root/fuzz/seeds/$target display=(env -u DISPLAY)
  case $target in
    NodeTextFuzzer | PreferenceFuzzer) options=(-dict="$root/fuzz/nodetext.dict") ;;
    WaveFuzzer) options=(-dict="$root/fuzz/wave.dict") ;;
    ObjFuzzer) options=(-dict="$root/fuzz/obj.dict") ;;
    *)
      seeds=$build/seeds/$target
      # Each new function would start a symbolizer over the whole kernel.
      options=(-print_funcs=0)
      case $target in
        ModelSheetFuzzer) options+=(-dict="$root/fuzz/modelsheet.dict") ;;
        PaletteFuzzer) ;;
        *) options+=(-dict="$root/fuzz/scene.dict") ;;
      esac
      # The scene target draws each input into a pbuffer, which needs a
      # display (a virtual one when none is at hand). The others run without
      # one: drawing with the software renderer under the sanitizers would
      # take nine tenths of their time (the tests' replay draws their seeds).
      if [[ $target == SceneFuzzer ]]; then
        display=()
        if [[ -z ${DISPLAY:-} ]] && command -v xvfb-run >/dev/null 2>&1; then
          display=(xvfb-run -a -s "-screen 0 640x480x24 -noreset")
        fi
      fi
      ;;
  esac
  echo "== $target for $seconds s"
  if ! "${display[@]}" "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
      "${options[@]}" -artifact_prefix="$crashes/$target-" "$corpus" "$seeds"; then
    echo "== $target found a crash: see $crashes"
    return 1
  fi
}

status=0
if [[ ${ZN_FUZZ_PARALLEL:-0} == 1 ]]; then
  mkdir -p "$build/logs"
  pids=()
  for target in "${targets[@]}"; do
    run_target "$target" >"$build/logs/$target.log" 2>&1 &
    pids+=($!)
  done
  for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then status=1; fi
    tail -n 3 "$build/logs/${targets[$i]}.log"
  done
else
  for target in "${targets[@]}"; do
    run_target "$target" || status=1
  done
fi
exit $status
