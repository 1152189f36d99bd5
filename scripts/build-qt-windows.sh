#!/bin/sh
# Cross-builds the part of Qt that Brisklane needs for 64-bit Windows, once, into a cache
# folder outside the tree, and prints that folder. Later runs find it and print it at once.
#
# The source is Debian's own qt6-base, the same version as the installed host tools
# (qt6-base-dev, which the cross build runs as moc, rcc and uic). It is fetched with apt
# through a private configuration under the cache folder: the machine's apt sources are
# only read, never changed.
#
#   sh scripts/build-qt-windows.sh            build if needed, print the prefix
#   sh scripts/build-qt-windows.sh --path     print the prefix it would use, build nothing
#   sh scripts/build-qt-windows.sh --check    exit 0 when the cached build is there
#
# BRISKLANE_CACHE (default ~/.cache/brisklane) holds the builds; JOBS sets the parallelism.
set -e

here=$(cd "$(dirname "$0")/.." && pwd)
toolchain="$here/cmake/mingw-w64-x86_64.cmake"
cache="${BRISKLANE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/brisklane}"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"

debver=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)
if [ -z "$debver" ]; then
  echo "build-qt-windows: qt6-base-dev is not installed (make deps)" >&2
  exit 1
fi
upstream=$(echo "$debver" | sed -e 's/^[0-9]*://' -e 's/[+~-].*//')

# What is built. Changing anything here (or the toolchain file) gives a new cache folder.
# -DINPUT_opengl=no is what turns OpenGL off on Windows (FEATURE_opengl=OFF leaves the
# dynamic OpenGL loader on). Without Direct2D, DirectWrite 3 must go too or qwindows.dll
# does not link. Debian's source leaves out the Wintab headers, hence no tablet events.
OPTIONS="-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
 -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
 -DQT_QMAKE_TARGET_MKSPEC=win32-g++
 -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF
 -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_xml=OFF
 -DFEATURE_concurrent=OFF -DFEATURE_openssl=OFF -DFEATURE_icu=OFF -DFEATURE_pkg_config=OFF
 -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF -DFEATURE_tabletevent=OFF
 -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
 -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF
 -DFEATURE_system_doubleconversion=OFF -DFEATURE_jpeg=OFF"

key=$( (echo "$debver"; echo "$OPTIONS"; cat "$toolchain") | sha1sum | cut -c1-10)
prefix="$cache/qt-$upstream-mingw64-$key"

case "$1" in
  --path) echo "$prefix"; exit 0 ;;
  --check) [ -f "$prefix/.complete" ]; exit $? ;;
esac

work="$cache/work-$upstream-$key"
src="$work/src"

# The licences of Qt and of the libraries built into it, shipped beside the program.
copy_licences() {
  dest="$prefix/licenses/qt-3rdparty"
  rm -rf "$dest"
  mkdir -p "$dest"
  cp "$src/LICENSES/LGPL-3.0-only.txt" "$src/LICENSES/GPL-3.0-only.txt" "$dest/"
  for name in blake2 double-conversion easing freetype harfbuzz-ng icc libpng md4 md4c md5 \
              pcre2 pixman rfc6234 sha1 sha3 tinycbor zlib; do
    d="$src/src/3rdparty/$name/"
    for f in "$d"qt_attribution.json "$d"LICENSE* "$d"COPYING* "$d"*/LICENSE* "$d"*/COPYING*; do
      [ -f "$f" ] || continue
      mkdir -p "$dest/$name"
      cp "$f" "$dest/$name/"
    done
  done
}

if [ -f "$prefix/.complete" ]; then
  if [ ! -d "$prefix/licenses/qt-3rdparty" ] && [ -d "$src/LICENSES" ]; then
    copy_licences
  fi
  echo "$prefix"
  exit 0
fi

mkdir -p "$work"
log="$work/build.log"
say() { echo "build-qt-windows: $*" >&2; }
say "building Qt $upstream for Windows into $prefix (log: $log, $jobs jobs)"

# A private apt: one deb-src entry for the Debian mirror and release the machine uses.
apt="$work/apt"
mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 2>/dev/null \
         | awk -v c="$codename" '$2 == c && $3 == "main" { print $1; exit }')
if [ -z "$mirror" ]; then
  say "no apt source for $codename main found on this machine"
  exit 1
fi
echo "deb-src $mirror $codename main" > "$apt/sources.list.d/qt-source.list"
APT_OPTS="-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts=$apt/sources.list.d
 -o Dir::State::Lists=$apt/lists -o Dir::Cache=$apt/cache -o APT::Sandbox::User=root"

if [ ! -f "$src/.unpacked" ]; then
  rm -rf "$src" "$work/dl"
  mkdir -p "$work/dl"
  # shellcheck disable=SC2086
  apt-get $APT_OPTS -q update >>"$log" 2>&1
  # shellcheck disable=SC2086
  (cd "$work/dl" && apt-get $APT_OPTS -q source --download-only "qt6-base=$debver") >>"$log" 2>&1
  dsc=$(ls "$work/dl"/qt6-base_*.dsc)
  dpkg-source --no-check -x "$dsc" "$src" >>"$log" 2>&1
  touch "$src/.unpacked"
fi

build="$work/build"
rm -rf "$build" "$prefix"
mkdir -p "$build"
t0=$(date +%s)
# shellcheck disable=SC2086
cmake -S "$src" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake \
  $OPTIONS >>"$log" 2>&1 || { say "configure failed, see $log"; exit 1; }
t1=$(date +%s)
cmake --build "$build" --parallel "$jobs" >>"$log" 2>&1 || { say "build failed, see $log"; exit 1; }
cmake --install "$build" >>"$log" 2>&1 || { say "install failed, see $log"; exit 1; }
copy_licences
t2=$(date +%s)
{
  echo "qt6-base $debver"
  echo "configure $((t1 - t0)) s, build and install $((t2 - t1)) s, $jobs jobs on $(nproc) cores"
} > "$prefix/.complete"
say "$(tail -1 "$prefix/.complete")"
rm -rf "$build"
echo "$prefix"
