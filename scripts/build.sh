#!/usr/bin/env bash
# Configures and builds the project in build/ (Ninja, Release). Extra arguments name targets.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --parallel "$(nproc)" ${1:+--target "$@"}
