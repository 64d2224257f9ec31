#!/usr/bin/env bash
# Builds the program and starts it on its demo data (made on first start). Without a display it runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh kelto2
if [ -x build/tools/make_demo_source ] || [ -f tools/cli/make_demo_source.cpp ]; then
  bash scripts/build.sh make_demo_source >/dev/null
  [ -d build/app/jvsource ] || build/tools/make_demo_source build/app/jvsource
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" build/app/kelto2 "$@"
fi
exec build/app/kelto2 "$@"
