#!/usr/bin/env bash
# Builds the program and starts it on its demo data. On first start the demo data source (two seasons of
# generated JV-Data, dated from that day) is made beside the program and loaded into its store. Without a
# display it runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh kelto2 make_demo_source load_source screen_size
app=build/app
# The screen Xvfb gives the program when there is no display.
xvfb_screen=1600x1000
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then display=no; else display=yes; fi
if [ ! -d "$app/jvsource" ]; then
  echo "Making the demo data source (first start only)..."
  build/tools/make_demo_source "$app/jvsource"
fi
if [ ! -d "$app/data/RA" ]; then
  # The load leaves the settings file the program's first start on this screen would leave, with the load's
  # start date; when the screen cannot be told, none, and the program makes its own first start.
  if [ "$display" = no ]; then screen=$xvfb_screen
  elif ! screen=$(build/tools/screen_size); then
    echo "The screen's size is unknown: the program's data dialogs will propose today."
    screen=
  fi
  echo "Loading the demo data into the store (first start only)..."
  build/tools/load_source "$app/jvsource" "$app" --track-variants ${screen:+--screen "$screen"}
fi
if [ "$display" = no ]; then
  exec xvfb-run -a -s "-screen 0 ${xvfb_screen}x24" "$app/kelto2" "$@"
fi
exec "$app/kelto2" "$@"
