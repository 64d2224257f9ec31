#!/usr/bin/env bash
# Lists production sources over the size limits: files over 1,000 lines and functions over 120 lines.
# tools/, tests/ and bench/ are left out. Function ends come from universal ctags (its "end:" field).
# Usage: tools/size_check.sh [max file lines, default 1000] [max function lines, default 120]
set -euo pipefail
cd "$(dirname "$0")/.."
max_file="${1:-1000}"
max_function="${2:-120}"
mapfile -t sources < <(find acquire app export figures people platform racecard records store \
                            -name '*.cpp' -o -name '*.h' | sort)
echo "Files over ${max_file} lines:"
wc -l "${sources[@]}" | awk -v max="$max_file" '$2 != "total" && $1 > max { printf "  %6d  %s\n", $1, $2 }' | sort -rn
echo "Functions over ${max_function} lines:"
ctags --fields=+ne --c++-kinds=fp --extras=-F -o - "${sources[@]}" 2>/dev/null |
  awk -F'\t' -v max="$max_function" '{
      line = 0; end = 0; scope = ""
      for (i = 4; i <= NF; ++i) {
        if ($i ~ /^line:/) line = substr($i, 6)
        else if ($i ~ /^end:/) end = substr($i, 5)
        else if ($i ~ /^(class|struct|namespace):/) { scope = $i; sub(/^[a-z]+:/, "", scope); gsub(/__anon[0-9a-f]+/, "(anon)", scope) }
      }
      if (end > 0 && end - line + 1 > max)
        printf "  %6d  %s:%d  %s%s\n", end - line + 1, $2, line, (scope != "" ? scope "::" : ""), $1
    }' | sort -rn
