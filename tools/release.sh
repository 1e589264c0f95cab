#!/usr/bin/env bash
# release.sh [OUTPUT_DIR]
#
# Builds every artifact of a release from the commit checked out (HEAD; the
# working tree's changes are not part of it) into OUTPUT_DIR (default
# release/VERSION), with SHA256SUMS listing them:
#
#   rookery-VERSION-linux-x86_64.tar.gz   both commands, manual page, xboard engine-list
#                                         file, README.txt, LICENSE, CHANGELOG.md
#   rookery_VERSION_amd64.deb             the Debian package (cmake/packaging.cmake)
#   rookery-VERSION-windows-x86_64.zip    rookery.exe, rookery-uci.exe, README.txt, LICENSE
#   rookery-web-VERSION.tgz               the npm package of the browser build   } where the tree
#   rookery-web-site-VERSION.zip          its static page                          } has a "web" preset
#
# Reproducible: two runs from the same commit give the same bytes, wherever
# and whenever they run. The tree is a fresh export of the commit in a
# temporary folder; SOURCE_DATE_EPOCH is the commit's time and dates every
# file; -ffile-prefix-map takes the folder out of the objects; the Windows
# linker stamps the commit's time; archives list their members sorted, with
# fixed owners and modes, and gzip writes no name or time.
#
# The Linux commands are the plain Release build. The profile-guided build
# (tools/build_pgo.sh) is not reproducible: its profile's counts vary from
# run to run, and of three pairs of builds from the same commit one gave
# different code. ROOKERY_RELEASE_PGO=1 makes a release with it
# all the same (about 6 % faster, same moves, not byte for byte repeatable).
set -euo pipefail

# The whole script is one function, read by bash before it runs, so that a
# change to this file during a release does not reach the running one.
main() {
umask 022
export LC_ALL=C TZ=UTC
caller=$(pwd)
cd "$(dirname "$0")/.."
repo=$(pwd)

version=$(sed -n 's/^project(rookery VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release.sh: no version in CMakeLists.txt" >&2; exit 1; }
case ${1:-} in
  "") out=$repo/release/$version ;;
  /*) out=$1 ;;
  *) out=$caller/$1 ;;
esac
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/rookery* "$out/SHA256SUMS"

SOURCE_DATE_EPOCH=$(git log -1 --format=%ct HEAD)
export SOURCE_DATE_EPOCH
work=$(mktemp -d "${TMPDIR:-/tmp}/rookery-release.XXXXXX")
trap 'rm -rf "$work"' EXIT
src=$work/src
mkdir "$src"
git archive --format=tar HEAD | tar -x -C "$src"
# Every path below $work reads as /rookery in the objects. Given through
# the environment, these flags join those of the presets and toolchains.
export CXXFLAGS="-ffile-prefix-map=$work=/rookery"
unset LDFLAGS
step() { echo "== $*"; }

# Files as they go into an archive: dated by the commit.
touch_tree() { find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +; }
tar_tree() {  # tar_tree ARCHIVE.tar.gz FOLDER
  tar -C "$(dirname "$2")" --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
      --format=gnu -cf - "$(basename "$2")" | gzip -9n >"$1"
}

# ---- Linux: both commands, the tarball and the Debian package ---------------
step "Linux build"
linux=$work/linux
linux_args=(-DROOKERY_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games)
if [ "${ROOKERY_RELEASE_PGO:-0}" = 1 ]; then
  nice "$src/tools/build_pgo.sh" "$linux" "${linux_args[@]}" >/dev/null
else
  cmake -S "$src" -B "$linux" -DCMAKE_BUILD_TYPE=Release "${linux_args[@]}" >/dev/null
  nice cmake --build "$linux" -j2 >/dev/null
fi
last=$("$linux/tools/bench" | tail -n 1)
echo "$last"

step "Linux tarball"
stage=$work/linux-stage
DESTDIR=$stage cmake --install "$linux" --strip >/dev/null
name=rookery-$version-linux-x86_64
folder=$work/$name
mkdir "$folder"
cp "$stage/usr/games/rookery" "$stage/usr/games/rookery-uci" "$linux/doc/rookery.6" \
   "$src/doc/rookery.eng" "$src/LICENSE" "$src/CHANGELOG.md" "$folder/"
cp "$src/doc/linux/README.txt" "$folder/README.txt"
touch_tree "$folder"
tar_tree "$out/$name.tar.gz" "$folder"

step "Debian package"
(cd "$linux" && cpack -G DEB >/dev/null)
cp "$linux/rookery_${version}_amd64.deb" "$out/"

# ---- Windows: the zip ------------------------------------------------------
if command -v x86_64-w64-mingw32-g++-posix >/dev/null || command -v x86_64-w64-mingw32-g++ >/dev/null; then
  step "Windows build"
  (cd "$src" && LDFLAGS=-Wl,--no-insert-timestamp cmake --preset windows -DROOKERY_TOOLS=OFF >/dev/null &&
      nice cmake --build --preset windows >/dev/null)
  name=rookery-$version-windows-x86_64
  folder=$work/$name
  cmake --install "$src/build-windows" --prefix "$folder" --strip >/dev/null
  touch_tree "$folder"
  python3 "$src/tools/zip_tree.py" "$out/$name.zip" "$folder"
else
  echo "release.sh: mingw-w64 missing (tools/setup.sh --tests installs it): no Windows zip" >&2
  exit 1
fi

# ---- Web: the npm package and the static page --------------------------------
if (cd "$src" && cmake --list-presets 2>/dev/null | grep -q '"web"'); then
  step "Web build"
  # The page's packages, as pinned in the lock file.
  (cd "$src/web" && npm ci --no-audit --no-fund --prefer-offline >/dev/null)
  (cd "$src" && cmake --preset web >/dev/null &&
      if cmake --list-presets=build 2>/dev/null | grep -q '"web"'; then
        nice cmake --build --preset web >/dev/null
      else
        nice cmake --build build-web -j2 >/dev/null
      fi)
  package=$src/build-web/package
  site=$src/build-web/site
  package_version=$(node -p "require('$package/package.json').version")
  if [ "$package_version" != "$version" ]; then
    echo "release.sh: the web package says version $package_version, the project $version" >&2
    exit 1
  fi
  [ -e "$package/LICENSE" ] || cp "$src/LICENSE" "$package/"
  ls "$package" | grep -qi '^readme' || echo "release.sh: warning: the npm package has no README" >&2
  touch_tree "$package"
  (cd "$work" && npm pack --silent "$package" >"$work/npm-pack.txt")
  mv "$work/$(tail -n 1 "$work/npm-pack.txt")" "$out/rookery-web-$version.tgz"
  name=rookery-web-site-$version
  mkdir "$work/$name"
  cp -R "$site/." "$work/$name/"
  cp "$src/LICENSE" "$work/$name/"
  cp "$src/doc/web/README.txt" "$work/$name/README.txt"
  touch_tree "$work/$name"
  python3 "$src/tools/zip_tree.py" "$out/$name.zip" "$work/$name"
else
  echo "release.sh: no web preset in this tree: no web packages"
fi

step "Checksums"
(cd "$out" && sha256sum rookery* >SHA256SUMS && cat SHA256SUMS)
echo "release $version of commit $(git rev-parse --short HEAD) in ${out#"$repo"/}"
}

main "$@"
