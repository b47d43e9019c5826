# Sourced by zinkraft.sh and test.sh: installs the Debian packages that are
# missing, then configures and builds the tree in build/.
set -euo pipefail

ZN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

zn_install_missing() {
  local missing=()
  local pkg
  # What the installed packages provide counts as installed too (a node.js
  # package of another origin brings npm with it, and conflicts with Debian's).
  local provided
  provided=" $(dpkg-query -W -f='${db:Status-Abbrev} ${Provides}\n' 2>/dev/null |
    awk '$1 == "ii" { $1 = ""; gsub(/ \([^)]*\)/, ""); gsub(/,/, " "); printf "%s ", $0 }') "
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed" &&
       [[ "$provided" != *" $pkg "* ]]; then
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
  # Precompiled headers: the cache hands back the precompiled file itself,
  # byte for byte, so the sources that read it hit as well; it must not
  # refuse a header made a moment ago.
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
  local dir=${ZN_BUILD_DIR:-$ZN_ROOT/build}
  cmake -S "$ZN_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$dir" -j "$(nproc)" "$@"
}

zn_install_test_peers() {
  # Test-only peers from the npm registry, pinned by their lock file and
  # installed into the build folder (never into the clone): the independent
  # SWF reader that the SWF writer's tests read their films with. Installed
  # again only when the lock file changes.
  local dir=${ZN_BUILD_DIR:-$ZN_ROOT/build}/swf-reader
  local src=$ZN_ROOT/Plugins/Zinkraft3_Basics/swf/tests/reader
  if [[ -d "$dir/node_modules" ]] && cmp -s "$src/package-lock.json" "$dir/package-lock.json"; then
    return 0
  fi
  mkdir -p "$dir"
  rm -f "$dir/install-failed.txt"
  cp "$src/package.json" "$src/package-lock.json" "$dir/"
  # A registry out of reach must not stop the build and every other test: the
  # reason is kept, and the reader's test reports it.
  local log
  if ! log=$(cd "$dir" && npm ci --no-audit --no-fund --loglevel=error 2>&1); then
    printf '%s\n' "$log" > "$dir/install-failed.txt"
    rm -f "$dir/package-lock.json"
    echo "WARNING: [swf-reader] could not be installed from the npm registry; its test will report why:" >&2
    printf '%s\n' "$log" | head -5 >&2
  fi
}
