#!/usr/bin/env bash
# The page's tests: builds build-web/howa.html with emscripten and drives it
# in headless chromium from file:// against build/bin/howa-cli (built by the
# default preset before this runs).
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH=/usr/share/nodejs
# npm: part of some nodejs builds (which then refuse Debian's npm package),
# a package of its own with Debian's.
if ! command -v npm >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q -o DPkg::Lock::Timeout=600 --no-install-recommends npm
fi
(cd web && npm ci --no-audit --no-fund --loglevel=error)
cmake --preset web >/dev/null
cmake --build --preset web
node build-web/bin/howa_web_kernel_test.js
node --test web/tests/page_test.mjs
