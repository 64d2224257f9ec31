#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang (libFuzzer, ASan, UBSan) in build-fuzz/ and runs each
# for a while, starting from its seed corpus and what earlier runs added (build-fuzz/corpus/<target>/).
# A finding (crash, sanitizer report, broken check, hang, runaway memory) stops the run: its input is kept
# as build-fuzz/findings/<target>-crash-..., printed, and the script fails. Replay one with
#   build/tests/fuzz/<target>_replay <file>     (or build-fuzz/tests/fuzz/<target> <file>)
# Usage: scripts/fuzz.sh [seconds per target, default 60] [target ...]
#   (JOBS=n: build jobs and targets run side by side, default nproc)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
jobs="${JOBS:-$(nproc)}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELTO_FUZZ=ON \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  "${launcher[@]}" "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzz_targets

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in tests/fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
mkdir -p build-fuzz/findings
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# One target's run; its report (what it found, or its stats) goes to build-fuzz/findings/<target>.report.
fuzz_one() {
  local t=$1 log="build-fuzz/findings/$1.log" report="build-fuzz/findings/$1.report"
  mkdir -p "build-fuzz/corpus/$t"
  if ! "build-fuzz/tests/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=100000 \
      -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$t-" \
      "build-fuzz/corpus/$t" "tests/fuzz/corpus/$t" >"$log" 2>&1; then
    {
      echo "!! $t found a fault:"
      grep -E "ERROR|runtime error|fuzz check failed|SUMMARY|==[0-9]+==|#[0-9]+ 0x" "$log" | head -40 || true
      for f in $(grep -o "build-fuzz/findings/$t-[a-z-]*[0-9a-f]*" "$log" | sort -u); do
        [ -f "$f" ] || continue  # the prefix alone, as the log names it
        echo "-- reproducer $f ($(stat -c %s "$f") bytes), base64:"
        head -c 16384 "$f" | base64
      done
    } >"$report"
    return 1
  fi
  { grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$log" || true; } | tr '\n' ' ' >"$report"
  echo >>"$report"
}

# The targets run side by side, as many at a time as there are build jobs, each for its full time.
status=0
for ((i = 0; i < ${#targets[@]}; i += jobs)); do
  batch=("${targets[@]:i:jobs}")
  pids=()
  for t in "${batch[@]}"; do
    fuzz_one "$t" &
    pids+=($!)
  done
  for k in "${!batch[@]}"; do
    wait "${pids[$k]}" || status=1
    echo "== ${batch[$k]}: ${seconds} s"
    cat "build-fuzz/findings/${batch[$k]}.report"
  done
done
exit $status
