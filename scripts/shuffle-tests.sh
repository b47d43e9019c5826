#!/usr/bin/env bash
# Runs every test program of the build whole, in one process each: shuffled
# under three seeds, then repeated twice. A test that leans on what another
# left behind, or leaves something the next one trips over, fails here though
# CTest (one process per test) passes. Not part of ./test.sh; run after a build.
#   scripts/shuffle-tests.sh [program-regex]     (ZN_SEEDS="1 2 3" by default; a run
#                                                 still going after ZN_SHUFFLE_TIMEOUT=1800
#                                                 seconds is stopped and fails)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZN_BUILD_DIR:-build}
filter=${1:-.}
seeds=${ZN_SEEDS:-"1 2 3"}

# Each program with its working folder and environment, as CTest runs it.
programs=$(ctest --test-dir "$build" --show-only=json-v1 | python3 -c '
import json, sys
seen = {}
for test in json.load(sys.stdin)["tests"]:
    props = {p["name"]: p["value"] for p in test.get("properties", [])}
    program = test["command"][0]
    if program not in seen:
        seen[program] = (props.get("WORKING_DIRECTORY", "."), " ".join(props.get("ENVIRONMENT", [])))
for program, (folder, env) in seen.items():
    print(program, folder, env, sep="\t")
')

export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER=dummy
export QT_XCB_GL_INTEGRATION=xcb_glx
export ZN_SHUFFLE_PROGRAMS=$programs ZN_SHUFFLE_FILTER=$filter ZN_SHUFFLE_SEEDS=$seeds
export ZN_SHUFFLE_TIMEOUT=${ZN_SHUFFLE_TIMEOUT:-1800}
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash -c '
failed=()
while IFS=$'"'"'\t'"'"' read -r program folder env; do
  [[ "$program" =~ $ZN_SHUFFLE_FILTER ]] || continue
  runs=()
  for seed in $ZN_SHUFFLE_SEEDS; do runs+=("--gtest_shuffle --gtest_random_seed=$seed"); done
  runs+=("--gtest_repeat=2")
  for flags in "${runs[@]}"; do
    log=$(mktemp)
    # A test that waits for what never comes (a box nobody answers) fails
    # here instead of holding up the rest. Not on the input of this loop: a
    # program a test starts (ffmpeg) would read the list of programs away.
    # shellcheck disable=SC2086
    if (cd "$folder" && env $env timeout -k 10 "$ZN_SHUFFLE_TIMEOUT" "$program" $flags --gtest_brief=1 \
      </dev/null >"$log" 2>&1); then
      echo "ok      $(basename "$program") $flags"
    else
      status=$?
      ((status == 124)) && echo "        (still running after $ZN_SHUFFLE_TIMEOUT seconds: stopped)" >>"$log"
      echo "FAILED  $(basename "$program") $flags"
      grep -E "Failure|FAILED|Error|error:|Segmentation|Aborted|still running" "$log" | head -20 | sed "s/^/        /"
      failed+=("$(basename "$program") $flags")
    fi
    rm -f "$log"
  done
done <<<"$ZN_SHUFFLE_PROGRAMS"
if ((${#failed[@]})); then
  printf "failed: %s\n" "${failed[@]}"
  exit 1
fi
'
