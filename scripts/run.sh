#!/usr/bin/env bash
# Builds the program and starts it on its demo data. On first start the demo data source (two seasons of
# generated JV-Data, dated from that day) is made beside the program and loaded into its store. Without a
# display it runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh kelto2 make_demo_source load_source
app=build/app
if [ ! -d "$app/jvsource" ]; then
  echo "Making the demo data source (first start only)..."
  build/tools/make_demo_source "$app/jvsource"
fi
if [ ! -d "$app/data/RA" ]; then
  echo "Loading the demo data into the store (first start only)..."
  build/tools/load_source "$app/jvsource" "$app" --track-variants
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$app/kelto2" "$@"
fi
exec "$app/kelto2" "$@"
