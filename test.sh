#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh
zn_install_missing
zn_build
zn_install_test_peers

# Window and OpenGL tests run on a virtual display with Mesa's software renderer.
# -noreset: the server must not reset while test processes come and go.
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER=dummy
export QT_XCB_GL_INTEGRATION=xcb_glx
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --test-dir build --output-on-failure -j "$(nproc)" "$@"
