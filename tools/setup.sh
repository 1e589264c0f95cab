#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build rookery and, with
# --tests, to run every test: GoogleTest, the rules oracle (chess.js through
# npm, with the node-uci client), for the interface tests xboard with a
# virtual display, fairymax as its opponent and the polyglot adapter, and for
# the Windows tests the mingw-w64 cross compiler and Wine. Installs nothing
# that is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

tests=false
[ "${1:-}" = "--tests" ] && tests=true

apt_need=()
command -v cmake >/dev/null || apt_need+=(cmake)
command -v g++ >/dev/null || apt_need+=(g++)
command -v make >/dev/null || apt_need+=(make)
if $tests; then
  [ -f /usr/include/gtest/gtest.h ] || apt_need+=(libgtest-dev)
  command -v node >/dev/null || apt_need+=(nodejs)
  command -v npm >/dev/null || apt_need+=(npm)
  command -v python3 >/dev/null || apt_need+=(python3)
  command -v xboard >/dev/null || [ -x /usr/games/xboard ] || apt_need+=(xboard)
  command -v Xvfb >/dev/null || apt_need+=(xvfb)
  command -v fairymax >/dev/null || [ -x /usr/games/fairymax ] || apt_need+=(fairymax)
  command -v polyglot >/dev/null || [ -x /usr/games/polyglot ] || apt_need+=(polyglot)
  command -v x86_64-w64-mingw32-g++-posix >/dev/null || apt_need+=(g++-mingw-w64-x86-64-posix)
  command -v wine >/dev/null || apt_need+=(wine)
  [ -x /usr/lib/wine/wine64 ] || apt_need+=(wine64)
  # The web build and its tests: emscripten, and Chromium for the page.
  command -v emcc >/dev/null || apt_need+=(emscripten)
  command -v chromium >/dev/null || apt_need+=(chromium)
  # The release (tools/release.sh) and its tests: the Debian package's
  # dependencies (dpkg-shlibdeps, file) and Debian's package checker.
  command -v dpkg-shlibdeps >/dev/null || apt_need+=(dpkg-dev)
  command -v file >/dev/null || apt_need+=(file)
  command -v lintian >/dev/null || apt_need+=(lintian)
  command -v git >/dev/null || apt_need+=(git)
fi

if [ ${#apt_need[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${apt_need[@]}" >/dev/null
fi

if $tests && { [ ! -d tools/oracle/node_modules/chess.js ] || [ ! -d tools/oracle/node_modules/node-uci ]; }; then
  tools/oracle/install.sh >/dev/null
fi
# The page's pinned packages (chessground, chess.js, esbuild, playwright-core).
if $tests && { [ ! -d web/node_modules/esbuild ] || [ ! -d web/node_modules/playwright-core ] || [ ! -d web/node_modules/axe-core ]; }; then
  (cd web && npm ci --no-audit --no-fund >/dev/null)
fi
exit 0
