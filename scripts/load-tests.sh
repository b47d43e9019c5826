#!/usr/bin/env bash
# Runs the program-run and window tests as CTest runs them, each repeated
# (5 times by default) while every core is kept busy by other processes, as
# on a loaded CI machine. A test that waits for an event that may come before
# the program is ready, instead of the state it asserts, or whose deadline is
# too short for a busy machine, fails here though an idle ./test.sh passes.
# The tests that drive the pointer or the keyboard run one at a time on a
# display, so they are dealt out over several displays side by side; one
# display would take hours. Not part of ./test.sh; run after a build.
# A machine faster than CI's may pass a test that CI fails: ZN_LOAD_PIN=1
# plays the slower machine, running each display's server, tests and the
# programs they start on one core (taskset) that a busy loop of its own
# shares, so that they get about half a core.
#   scripts/load-tests.sh [ctest-regex]    (ZN_LOAD_REPEAT=5 runs of each,
#                                           ZN_LOAD_BUSY=<all cores> busy loops,
#                                           ZN_LOAD_DISPLAYS=4 displays,
#                                           ZN_LOAD_JOBS=2 tests at once on each,
#                                           ZN_LOAD_SLOW_PROGRAM=N for a program
#                                           slower than its test: the programs
#                                           of each display on a core of their
#                                           own beside N busy loops,
#                                           ZN_LOAD_PIN=1 for the slow machine:
#                                           one core and one busy loop for each
#                                           display, ZN_LOAD_BUSY unset)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZN_BUILD_DIR:-build}
# The program-run tests and the test programs that show windows and drive
# them with the pointer or the keyboard or wait for their focus.
regex=${1:-'^(Zinkraft|ZinkraftFile|Trellis|TrellisBasics|TrellisBasicsView|TrellisBasicsSortDrag|TrellisBasicsDrag|TrellisBasicsTrackDrag|TrellisBasicsSceneView|pxwWindow)Tests\.'}
repeat=${ZN_LOAD_REPEAT:-5}
displays=${ZN_LOAD_DISPLAYS:-4}
jobs=${ZN_LOAD_JOBS:-2}
pin=${ZN_LOAD_PIN:-0}
slow=${ZN_LOAD_SLOW_PROGRAM:-0}
cores=$(nproc --all)
# The core of a display's runs when pinned: the last ones, away from the
# first cores that most other work starts on.
core() { echo $((cores - 1 - $1 % cores)); }
if ((pin)); then
  busy=${ZN_LOAD_BUSY:-0}
else
  busy=${ZN_LOAD_BUSY:-$cores}
fi

mapfile -t numbers < <(ctest --test-dir "$build" -N -R "$regex" | sed -n 's/^ *Test *#\([0-9]*\):.*/\1/p')
if ((${#numbers[@]} == 0)); then
  echo "load run: no test matches $regex" >&2
  exit 1
fi

logs=$(mktemp -d)
loops=()
runs=()
stop() {
  local pid
  for pid in "${loops[@]}" "${runs[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  rm -rf "$logs"
}
trap stop EXIT
for ((i = 0; i < busy; ++i)); do
  bash -c 'while :; do :; done' &
  loops+=("$!")
done
if ((pin)); then
  for ((d = 0; d < displays && d < ${#numbers[@]}; ++d)); do
    taskset -c "$(core "$d")" bash -c 'while :; do :; done' &
    loops+=("$!")
  done
  echo "load run: each display's runs pinned to a core of their own that a busy loop shares"
fi
# The programs a display's tests start answer late while the tests drive
# them at full speed: a test that does not wait for the program's answer
# (a drag released before the drop target has answered) fails here.
if ((slow)); then
  for ((d = 0; d < displays && d < ${#numbers[@]}; ++d)); do
    for ((i = 0; i < slow; ++i)); do
      taskset -c "$(core "$d")" bash -c 'while :; do :; done' &
      loops+=("$!")
    done
  done
  echo "load run: the programs of each display on a core of their own beside $slow busy loops"
fi
echo "load run: ${#numbers[@]} tests over $displays displays, $jobs at once on each, beside $busy busy loops;" \
  "each test up to $repeat times (stopping at its first failure)"

export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER=dummy
export QT_XCB_GL_INTEGRATION=xcb_glx
for ((d = 0; d < displays; ++d)); do
  group=()
  for ((i = d; i < ${#numbers[@]}; i += displays)); do
    group+=("${numbers[i]}")
  done
  ((${#group[@]})) || continue
  # Display numbers apart, so that no two servers starting together pick one.
  pinned=()
  if ((pin)); then
    pinned=(taskset -c "$(core "$d")")
  fi
  programCpus=()
  if ((slow)); then
    programCpus=(env ZN_LOAD_PROGRAM_CPUS="$(core "$d")")
  fi
  "${pinned[@]}" "${programCpus[@]}" xvfb-run -a -n $((100 + 10 * d)) -s "-screen 0 1280x1024x24 -noreset" \
    ctest --test-dir "$build" -I "0,0,0,$(IFS=,; echo "${group[*]}")" --repeat until-fail:"$repeat" \
    --output-on-failure -j "$jobs" >"$logs/display$d.log" 2>&1 &
  runs+=("$!")
done

status=0
for ((d = 0; d < ${#runs[@]}; ++d)); do
  if ! wait "${runs[d]}"; then
    status=1
  fi
done
runs=()
passed=$(cat "$logs"/display*.log | grep -c ' Passed ' || true)
echo "load run: $passed runs passed"
if ((status)); then
  for log in "$logs"/display*.log; do
    if grep -qE '\*\*\*(Failed|Timeout|Exception)|Not Run|Errors while running' "$log"; then
      echo "---- $(basename "$log")"
      cat "$log"
    fi
  done
  echo "load run: FAILED"
fi
exit $status
