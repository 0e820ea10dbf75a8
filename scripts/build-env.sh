# Sourced by the build scripts from the repository root: one compiler cache shared by every clone (paths are
# made relative to the clone), and CMake's launcher arguments in `launcher` when ccache is there.
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_BASEDIR=$PWD
export CCACHE_NOHASHDIR=1
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# The builds compile with clang: on this code it takes half of GCC's time for the same objects.
clang=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
# The sanitizer passes' build type: light optimisation and line tables, so reports keep file and line and the
# builds stay cheap.
light_debug=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
             -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG")

# The DWG converter's package in a build folder (BUILD/bin/dwg), exactly as pinned by its lock file, with no
# install scripts run; skipped while the installed copy matches the lock file.
install_dwg_package() {
  local dwg=$1/bin/dwg
  [ -f "$dwg/package-lock.json" ] || return 0
  cmp -s "$dwg/package-lock.json" "$dwg/node_modules/.package-lock.json.installed" && return 0
  (cd "$dwg" && npm ci --ignore-scripts --no-audit --no-fund >/dev/null)
  cp "$dwg/package-lock.json" "$dwg/node_modules/.package-lock.json.installed"
}

# timed NAME COMMAND...: runs one step and prints its time, so a run's log shows where the time went.
timed() {
  local name=$1 t=$SECONDS; shift
  "$@"
  echo "time: $name took $((SECONDS - t)) s"
}
