#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh
zn_install_missing
zn_build

if [[ -x build/bin/Zinkraft ]]; then
  export QT_XCB_GL_INTEGRATION=xcb_glx
  exec build/bin/Zinkraft "$@"
fi
echo "Built the libraries in build/bin/; the program itself is not built yet."
