#!/bin/sh
# Builds SDL2 and Bullet for the web once, from Debian's source packages, into a cache outside
# the checkout. Each library lands in a folder named after its version and the compiler's, so
# it is rebuilt only when one of them changes. emcc's system libraries come prebuilt with
# Debian's package (its frozen cache), so nothing of emcc's own is built here.
# Usage: build_deps.sh   (its last line is the CMake options that name the two folders)
# GEARLINE_WEB_CACHE overrides the cache folder.
set -eu

SDL_VERSION=2.26.5
BULLET_VERSION=3.24
JOBS=${JOBS:-$(nproc)}
SUDO=$([ "$(id -u)" = 0 ] || echo sudo)

em_version=$(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')
[ -n "$em_version" ] || { echo "emcc did not tell its version" >&2; exit 1; }
cache=${GEARLINE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/gearline-web}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
sdl_dir="$cache/sdl2-$SDL_VERSION-em$em_version"
bullet_dir="$cache/bullet-$BULLET_VERSION-em$em_version"

# Two builds at once would write the same folders.
exec 9>"$cache/.lock"
flock 9

wait_for_apt() {
  while fuser /var/lib/dpkg/lock-frontend /var/lib/apt/lists/lock >/dev/null 2>&1; do sleep 5; done
}

# apt-get source needs deb-src entries; a copy of the deb entries is added when none exists.
ensure_deb_src() {
  if grep -rqs '^\(Types:.*deb-src\|deb-src \)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return
  fi
  src=/etc/apt/sources.list.d/debian.sources
  [ -r "$src" ] || { echo "no $src to copy deb-src entries from" >&2; exit 1; }
  echo "adding deb-src entries beside $src"
  sed 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb-src/' "$src" |
    $SUDO tee /etc/apt/sources.list.d/gearline-deb-src.sources >/dev/null
  wait_for_apt
  $SUDO apt-get update -qq -o DPkg::Lock::Timeout=600
}

# Unpacks the upstream tarball of Debian source package $1 at version $2 into $3.
fetch_source() {
  mkdir -p "$cache/sources"
  tarball=$(ls "$cache/sources/$1_$2"*.orig.tar.* 2>/dev/null | head -n 1 || true)
  if [ -z "$tarball" ]; then
    ensure_deb_src
    (cd "$cache/sources" && apt-get source --download-only -qq "$1")
    tarball=$(ls "$cache/sources/$1_$2"*.orig.tar.* 2>/dev/null | head -n 1 || true)
    [ -n "$tarball" ] || { echo "apt did not bring $1 $2" >&2; ls "$cache/sources" >&2; exit 1; }
  fi
  rm -rf "$3"
  mkdir -p "$3"
  tar -xf "$tarball" -C "$3" --strip-components=1
}

build_sdl() {
  [ -f "$sdl_dir/done" ] && return
  echo "building SDL2 $SDL_VERSION for the web into $sdl_dir"
  work="$cache/work/sdl2"
  fetch_source libsdl2 "$SDL_VERSION" "$work/src"
  emcmake cmake -S "$work/src" -B "$work/build" -DCMAKE_BUILD_TYPE=Release \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DCMAKE_INSTALL_PREFIX="$sdl_dir" >/dev/null
  cmake --build "$work/build" -j "$JOBS"
  rm -rf "$sdl_dir"
  cmake --install "$work/build" >/dev/null
  rm -rf "$work"
  touch "$sdl_dir/done"
}

build_bullet() {
  [ -f "$bullet_dir/done" ] && return
  echo "building Bullet $BULLET_VERSION for the web into $bullet_dir"
  work="$cache/work/bullet"
  fetch_source bullet "$BULLET_VERSION" "$work/src"
  emcmake cmake -S "$work/src" -B "$work/build" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DUSE_DOUBLE_PRECISION=OFF >/dev/null
  cmake --build "$work/build" -j "$JOBS" --target BulletDynamics BulletCollision LinearMath
  rm -rf "$bullet_dir"
  mkdir -p "$bullet_dir/lib" "$bullet_dir/include/bullet"
  for lib in BulletDynamics BulletCollision LinearMath; do
    find "$work/build" -name "lib$lib.a" -exec cp {} "$bullet_dir/lib/" \;
    [ -f "$bullet_dir/lib/lib$lib.a" ] || { echo "Bullet built no lib$lib.a" >&2; exit 1; }
  done
  (cd "$work/src/src" && find . -name '*.h' -exec cp --parents {} "$bullet_dir/include/bullet/" \;)
  rm -rf "$work"
  touch "$bullet_dir/done"
}

build_sdl
build_bullet
rmdir "$cache/work" 2>/dev/null || true
echo "-DGEARLINE_WEB_SDL2=$sdl_dir -DGEARLINE_WEB_BULLET=$bullet_dir"
