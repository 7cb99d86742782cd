#!/bin/bash
# Times the database pipeline on generated full-scale classifier tables on
# the embedded engine, at scale 0.25 beside scale 1 (or the scales given).
#   bench/pipeline_bench.sh steps [SCALE...]   one tolvenka-cli per step:
#       create, DDL, export, names, abbr-words, WORDS.SQL, WSOCR.SQL,
#       load-data, okato, update-data (and wlist, slist)
#   bench/pipeline_bench.sh build [SCALE...]   the single "build" command
# Environment: BUILD (default build), DATA (default /tmp/tolvenka-bench-data).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-steps}; shift || true
scales=("$@"); [ ${#scales[@]} -gt 0 ] || scales=(0.25 1)
build=${BUILD:-$root/build}
cli="$build/bin/tolvenka-cli"
data=${DATA:-/tmp/tolvenka-bench-data}
gen="$root/../shared/tools/gen_kladr.py"
[ -x "$cli" ] || { echo "build first: $cli is missing" >&2; exit 1; }

now() { date +%s.%N; }
for scale in "${scales[@]}"; do
  dbf="$data/scale-$scale"
  if [ ! -f "$dbf/DOMA.DBF" ]; then
    mkdir -p "$dbf"; python3 "$gen" --scale "$scale" --out "$dbf" --quiet
    cp "$root/tests/load/fixtures/small/SOCRBASE.DBF" "$dbf/SOCRBASE.DBF" 2>/dev/null || true
  fi
  work=$(mktemp -d /tmp/tolvenka-bench-XXXXXX)
  mkdir -p "$work/text"
  common=(--database "$work/BENCH.FDB" --dbf-dir "$dbf" --text-dir "$work/text" --yes)
  echo "== scale $scale ($(du -sh "$dbf" | cut -f1) of DBF) =="
  if [ "$mode" = build ]; then
    t0=$(now)
    "$cli" "${common[@]}" --script "$build/bin/cladr4.sql" build >"$work/build.log" 2>&1 || echo "  build FAILED"
    t1=$(now)
    grep -E "^== .* done in " "$work/build.log" | sed -E 's/^== (.*) done in ([0-9.]+) s ==/\1|\2/' |
      while IFS='|' read -r name secs; do printf "  %-12s %7.1f s\n" "$name" "$secs"; done
    names=$(grep -m1 -oE "Обработано [0-9]+ элементов в [0-9]+ наименованиях" "$work/build.log" |
      awk '{print $5}')
    wsecs=$(grep -E "^== wlist done in" "$work/build.log" | sed -E 's/.* in ([0-9.]+) s.*/\1/')
    [ -n "$names" ] && [ -n "$wsecs" ] &&
      printf "  wlist: %d names, %.0f names/s\n" "$names" "$(echo "$names / $wsecs" | bc -l)"
    printf "  total %.1f s\n" "$(echo "$t1 - $t0" | bc)"
  else
    step() {
      local name=$1; shift
      local t0 t1
      t0=$(now)
      "$cli" "${common[@]}" "$@" >"$work/$name.log" 2>&1 || { echo "  $name FAILED"; tail -5 "$work/$name.log"; }
      t1=$(now)
      printf "  %-12s %7.1f s\n" "$name" "$(echo "$t1 - $t0" | bc)"
    }
    step create create
    step ddl --script "$build/bin/cladr4.sql" exec-all
    step export export
    step names names
    step abbr-words abbr-words
    step words.sql --script "$work/text/WORDS.SQL" exec-all
    step wsocr.sql --script "$work/text/WSOCR.SQL" exec-all
    step load-data load-data
    step okato okato
    step update-data update-data
    step wlist wlist
    step slist slist
    "$cli" "${common[@]}" stats | sed 's/^/  /'
  fi
  rm -rf "$work"
done
