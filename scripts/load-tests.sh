#!/usr/bin/env bash
# Runs the program-run and window tests as CTest runs them, each repeated
# (5 times by default) while every core is kept busy by other processes, as
# on a loaded CI machine. A test that waits for an event that may come before
# the program is ready, instead of the state it asserts, or whose deadline is
# too short for a busy machine, fails here though an idle ./test.sh passes.
# Not part of ./test.sh; run after a build.
#   scripts/load-tests.sh [ctest-regex]    (ZN_LOAD_REPEAT=5 runs of each,
#                                           ZN_LOAD_BUSY=<all cores> busy loops)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZN_BUILD_DIR:-build}
# The program-run tests and the test programs that show windows and drive
# them with the pointer or the keyboard or wait for their focus.
regex=${1:-'^(Zinkraft|ZinkraftFile|Trellis|TrellisBasics|TrellisBasicsView|TrellisBasicsSortDrag|TrellisBasicsDrag|TrellisBasicsTrackDrag|TrellisBasicsSceneView|pxwWindow)Tests\.'}
repeat=${ZN_LOAD_REPEAT:-5}
busy=${ZN_LOAD_BUSY:-$(nproc --all)}

loops=()
stop_loops() {
  local pid
  for pid in "${loops[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
}
trap stop_loops EXIT
for ((i = 0; i < busy; ++i)); do
  bash -c 'while :; do :; done' &
  loops+=("$!")
done
echo "load run: $busy busy loops, each test up to $repeat times (stopping at its first failure)"

export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER=dummy
export QT_XCB_GL_INTEGRATION=xcb_glx
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --test-dir "$build" -R "$regex" --repeat until-fail:"$repeat" --output-on-failure -j "$(nproc)"
