# Sourced by zinkraft.sh and test.sh: installs the Debian packages that are
# missing, then configures and builds the tree in build/.
set -euo pipefail

ZN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

zn_install_missing() {
  local missing=()
  local pkg
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed"; then
      missing+=("$pkg")
    fi
  done < "$ZN_ROOT/scripts/packages.txt"
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

zn_build() {
  # The compiler cache lives outside the clone, and paths are taken relative to
  # the source root, so a clone in another folder hits the same cache.
  export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zinkraft-ccache}
  export CCACHE_BASEDIR=$ZN_ROOT
  export CCACHE_NOHASHDIR=1
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
  local dir=${ZN_BUILD_DIR:-$ZN_ROOT/build}
  cmake -S "$ZN_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$dir" -j "$(nproc)" "$@"
}
