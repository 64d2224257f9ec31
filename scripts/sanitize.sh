#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ and runs
# it. Any sanitizer report stops the test that made it (-fno-sanitize-recover=all), so it fails the run.
# Usage: scripts/sanitize.sh [ctest arguments...]   (JOBS=n sets the parallel jobs, default nproc)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-$(nproc)}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# -O1 with line tables only compiles about three times faster than -O2 -g and still names file and line in a
# report; the test files themselves at -O0, which compiles them two to three times faster again. Each test
# program runs as one test (tests/CMakeLists.txt: KELTO_TEST_PER_PROGRAM). The benchmarks are left out:
# they run no test.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
  -DKELTO_TEST_OPTIMIZATION=-O0 -DKELTO_TEST_PER_PROGRAM=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON "${launcher[@]}" \
  "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >/dev/null
cmake --build build-asan -j"$jobs"
cd build-asan
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs" --timeout 900 "$@"
