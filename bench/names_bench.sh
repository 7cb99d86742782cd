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

text="$work/text"
rm -rf "$text"
mkdir -p "$text"

# Runs one command; prints "<seconds> <peak KiB>" and keeps the output.
run() {
    local name="$1"
    shift
    /usr/bin/time -f "%e %M" -o "$work/$name.time" \
        "$cli" --dbf-dir "$two" --text-dir "$text" --yes "$@" >"$work/$name.out" 2>"$work/$name.err" ||
        { echo "$name failed:" >&2; cat "$work/$name.err" >&2; exit 1; }
    cat "$work/$name.time"
}

read -r export_s export_kb < <(run export export)
read -r names_s names_kb < <(run names names)
read -r abbr_s abbr_kb < <(run abbr-words abbr-words)

records() { python3 -c "import struct,sys; f=open(sys.argv[1],'rb'); h=f.read(12); import os; print((os.path.getsize(sys.argv[1])-struct.unpack_from('<H',h,8)[0])//struct.unpack_from('<H',h,10)[0])" "$1"; }

echo
echo "tables: KLADR.DBF $(records "$dbfdir/KLADR.DBF") records, STREET.DBF $(records "$dbfdir/STREET.DBF") records"
grep -h -E '^(Найдено|Lmax)' "$work/names.out" "$work/abbr-words.out" | sed 's/^/log: /'
echo "NAMES.TXT $(wc -l <"$text/NAMES.TXT") lines, WORDS.TXT $(wc -l <"$text/WORDS.TXT") lines, WSOCR.TXT $(wc -l <"$text/WSOCR.TXT") lines"
echo
printf '%-34s %10s %14s\n' "command" "seconds" "peak RSS MiB"
printf '%-34s %10s %14.1f\n' "export (SOCRBASE, KLADR, STREET)" "$export_s" "$(echo "$export_kb / 1024" | bc -l)"
printf '%-34s %10s %14.1f\n' "names" "$names_s" "$(echo "$names_kb / 1024" | bc -l)"
printf '%-34s %10s %14.1f\n' "abbr-words" "$abbr_s" "$(echo "$abbr_kb / 1024" | bc -l)"
if [ "$(echo "$names_s <= $export_s" | bc -l)" = 1 ]; then
    echo "names within the export's time"
else
    echo "names SLOWER than the export"
fi
