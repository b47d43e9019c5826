#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh
zn_install_missing
zn_build

exec build/bin/Zinkraft "$@"
