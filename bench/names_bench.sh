#!/usr/bin/env bash
# Times the name and word list commands on full-scale generated KLADR tables
# and prints them beside the export of the same KLADR.DBF and STREET.DBF.
#
#   bench/names_bench.sh [--cli PATH] [--work DIR] [--scale N] [--dbf-dir DIR]
#
# --cli      tolvenka-cli to run (default: build/bin/tolvenka-cli under the tree)
# --work     scratch directory (default: a new temporary directory, removed at the end)
# --scale    size of the generated tables, 1 = the real classifier (default 1)
# --dbf-dir  use these tables instead of generating them
#
# The export is timed on a copy of the table directory whose DOMA.DBF holds
# no records (its header only), so its time is that of SOCRBASE.DBF (tiny),
# KLADR.DBF and STREET.DBF: the two tables "names" reads. "abbr-words" reads
# the SOCRBASE.TXT that this export writes.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
cli="$here/build/bin/tolvenka-cli"
work=""
scale=1
dbfdir=""
while [ $# -gt 0 ]; do
    case "$1" in
    --cli) cli="$2"; shift 2 ;;
    --work) work="$2"; shift 2 ;;
    --scale) scale="$2"; shift 2 ;;
    --dbf-dir) dbfdir="$2"; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done
[ -x "$cli" ] || { echo "no tolvenka-cli at $cli (use --cli)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs GNU time at /usr/bin/time" >&2; exit 2; }

if [ -z "$work" ]; then
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work"

if [ -z "$dbfdir" ]; then
    dbfdir="$work/dbf"
    if [ ! -f "$dbfdir/STREET.DBF" ]; then
        echo "generating tables (scale $scale) in $dbfdir ..."
        python3 "$here/../shared/tools/gen_kladr.py" --scale "$scale" --out "$dbfdir" --quiet
    fi
fi

# The tables without the houses: DOMA.DBF reduced to its header.
two="$work/dbf-kladr-street"
mkdir -p "$two"
for t in SOCRBASE KLADR STREET; do
    ln -sf "$(cd "$dbfdir" && pwd)/$t.DBF" "$two/$t.DBF"
done
python3 - "$dbfdir/DOMA.DBF" "$two/DOMA.DBF" <<'EOF'
import struct, sys
src, dst = sys.argv[1], sys.argv[2]
with open(src, "rb") as f:
    head = f.read(32)
    header_length = struct.unpack_from("<H", head, 8)[0]
    f.seek(0)
    data = bytearray(f.read(header_length))
struct.pack_into("<I", data, 4, 0)
with open(dst, "wb") as f:
    f.write(data)
EOF

# The same tables with every STREET.DBF record stored twice: twice the
# records, the same distinct names, so "names" should need the same memory.
double="$work/dbf-street-twice"
mkdir -p "$double"
for t in SOCRBASE KLADR DOMA; do
    cp -P "$two/$t.DBF" "$double/$t.DBF"
done
python3 - "$dbfdir/STREET.DBF" "$double/STREET.DBF" <<'EOF'
import os, struct, sys
src, dst = sys.argv[1], sys.argv[2]
with open(src, "rb") as f:
    head = f.read(32)
header_length, record_length = struct.unpack_from("<HH", head, 8)
count = (os.path.getsize(src) - header_length) // record_length
with open(src, "rb") as f, open(dst, "wb") as out:
    header = bytearray(f.read(header_length))
    struct.pack_into("<I", header, 4, 2 * count)
    out.write(header)
    for _ in range(2):
        f.seek(header_length)
        remaining = count * record_length
        while remaining:
            block = f.read(min(remaining, 1 << 22))
            out.write(block)
            remaining -= len(block)
EOF

text="$work/text"
rm -rf "$text"
mkdir -p "$text"

# Runs one command on the tables in $tables; appends "<wall s> <cpu s>
# <peak KiB>" to $work/<name>.times.
tables="$two"
run() {
    local name="$1"
    shift
    /usr/bin/time -f "%e %U %S %M" -o "$work/$name.time" \
        "$cli" --dbf-dir "$tables" --text-dir "$text" --yes "$@" >"$work/$name.out" 2>"$work/$name.err" ||
        { echo "$name failed:" >&2; cat "$work/$name.err" >&2; exit 1; }
    awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }' "$work/$name.time" >>"$work/$name.times"
}

# Three rounds, the commands taking turns, so that a busy machine weighs on
# all of them alike; the medians are reported.
rounds=3
rm -f "$work"/*.times
for _ in $(seq "$rounds"); do
    run export export
    run names names
    run abbr-words abbr-words
done
tables="$double"
run names-street-twice names
tables="$two"

median() { # column of $work/<name>.times
    sort -n -k"$2" "$work/$1.times" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'
}

records() { # physical record count of a DBF file
    python3 - "$1" <<'EOF'
import os, struct, sys
with open(sys.argv[1], "rb") as f:
    header_length, record_length = struct.unpack_from("<HH", f.read(12), 8)
print((os.path.getsize(sys.argv[1]) - header_length) // record_length)
EOF
}

echo
echo "tables: KLADR.DBF $(records "$dbfdir/KLADR.DBF") records, STREET.DBF $(records "$dbfdir/STREET.DBF") records"
grep -h -E '^(Найдено|Lmax)' "$work/names.out" "$work/abbr-words.out" | sed 's/^/log: /'
grep -h -E '^Найдено.*наименованиях' "$work/names-street-twice.out" | sed 's/^/log, STREET.DBF twice: /'
echo "NAMES.TXT $(wc -l <"$text/NAMES.TXT") lines, WORDS.TXT $(wc -l <"$text/WORDS.TXT") lines, WSOCR.TXT $(wc -l <"$text/WSOCR.TXT") lines"
echo
printf '%-34s %9s %9s %14s\n' "command (median of $rounds runs)" "wall s" "cpu s" "peak RSS MiB"
for c in export names abbr-words; do
    label="$c"
    [ "$c" = export ] && label="export (SOCRBASE, KLADR, STREET)"
    printf '%-34s %9s %9s %14.1f\n' "$label" "$(median "$c" 1)" "$(median "$c" 2)" \
        "$(echo "$(median "$c" 3) / 1024" | bc -l)"
done
read -r twice_wall twice_cpu twice_kb <"$work/names-street-twice.times"
printf '%-34s %9s %9s %14.1f\n' "names, STREET.DBF records twice" "$twice_wall" "$twice_cpu" \
    "$(echo "$twice_kb / 1024" | bc -l)"
if [ "$(echo "$(median names 1) <= $(median export 1)" | bc -l)" = 1 ]; then
    echo "names: within the export's time"
else
    echo "names: slower than the export"
fi
