#!/usr/bin/env bash
# Installs the Debian packages the project needs, when any is missing. Safe to run again.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev
          qt6-translations-l10n  # Qt's own windows (file dialogs, message box buttons) in Japanese
          libfontconfig-dev  # start-up sets the fonts' language (platform/ui/translations.cpp)
          fonts-ipafont-gothic xvfb xauth poppler-utils poppler-data qpdf libcurl4-openssl-dev libssl-dev
          chromium-headless-shell clang libclang-rt-14-dev  # clang: the fuzz targets' build
          libsqlite3-dev)  # libsqlite3-dev: the benchmarks' SQLite peer only
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
