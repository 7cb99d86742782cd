#!/usr/bin/env bash
# Times the export of the four full-size KLADR tables side by side with
# pgdbf converting the same tables and cp copying them, on warm files, and
# prints the medians, the ratios and the peak memory of each.
#
#   bench/export_bench.sh [BUILD_DIR] [DATA_DIR]
#
# BUILD_DIR (default ./build of the source tree) holds bin/tolvenka-cli; when that program
# has no export command yet, a small driver of the export code is built from
# bench/export_bench_driver.cpp against BUILD_DIR's libtolvenka_core.a.
# DATA_DIR (default /tmp/tolvenka-bench-kladr) gets the tables from
# gen_kladr.py --scale 1 when it lacks them. RUNS (default 5) runs each.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="${1:-$root/build}"
data="${2:-/tmp/tolvenka-bench-kladr}"
runs="${RUNS:-5}"
gen="$root/../shared/tools/gen_kladr.py"
tables=(SOCRBASE KLADR STREET DOMA)

need() { command -v "$1" >/dev/null || { echo "missing: $1" >&2; exit 1; }; }
need pgdbf
need python3

if [[ ! -f "$data/DOMA.DBF" ]]; then
    echo "generating the tables in $data ..."
    mkdir -p "$data"
    python3 "$gen" --scale 1 --out "$data" --quiet
fi

work="$(mktemp -d /tmp/tolvenka-export-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/text" "$work/copy"

# The export command: tolvenka-cli when it has one, else the driver.
cli="$build/bin/tolvenka-cli"
export_cmd=()
if [[ -x "$cli" ]] && "$cli" --dbf-dir "$data" --text-dir "$work/text" --yes export \
        >"$work/cli.out" 2>&1 && [[ -s "$work/text/DOMA.TXT" ]]; then
    export_cmd=("$cli" --dbf-dir "$data" --text-dir "$work/text" --yes export)
    echo "export: $cli"
else
    if [[ -x "$cli" ]]; then
        echo "export: '$cli ... export' did not export:"
        tail -n 3 "$work/cli.out" | sed 's/^/  /'
    fi
    echo "export: building a driver of the export code instead"
    cmake --build "$build" --target tolvenka_core -j2 >/dev/null
    fbinc="$(dirname "$(find /usr/include -name ibase.h -print -quit)")"
    g++ -std=c++20 -O2 -I"$root" -I"$fbinc" "$here/export_bench_driver.cpp" \
        "$build/libtolvenka_core.a" -lfbclient -licuuc -licui18n -o "$work/export_driver"
    export_cmd=("$work/export_driver" "$data" "$work/text")
fi

pgdbf_script="$work/pgdbf.sh"
{
    echo "set -e"
    for t in "${tables[@]}"; do echo "pgdbf -s cp866 '$data/$t.DBF' > /dev/null"; done
} >"$pgdbf_script"

python3 - "$runs" "$data" "$work" "$pgdbf_script" "${export_cmd[@]}" <<'PY'
import os, resource, shutil, statistics, subprocess, sys, time

runs = int(sys.argv[1])
data, work, pgdbf_script = sys.argv[2], sys.argv[3], sys.argv[4]
export_cmd = sys.argv[5:]
tables = ['SOCRBASE', 'KLADR', 'STREET', 'DOMA']
inputs = [os.path.join(data, t + '.DBF') for t in tables]
size_mb = sum(os.path.getsize(p) for p in inputs) / 1e6

def clear(directory):
    for name in os.listdir(directory):
        os.remove(os.path.join(directory, name))

GNU_TIME = '/usr/bin/time' if os.access('/usr/bin/time', os.X_OK) else None

def measure(cmd, before):
    """Wall time and peak resident memory (kB) of one run."""
    before()
    if GNU_TIME:
        # GNU time reports the command's own peak (its largest process).
        report = os.path.join(work, 'time.out')
        t = time.perf_counter()
        subprocess.run([GNU_TIME, '-f', '%M', '-o', report] + cmd, check=True,
                       stdout=subprocess.DEVNULL)
        elapsed = time.perf_counter() - t
        return elapsed, int(open(report).read().split()[-1])
    # Without it, a wrapper process per run reads ru_maxrss of its children
    # (an upper bound: it may include the wrapper's memory before exec).
    probe = ('import resource, subprocess, sys, time\n'
             't = time.perf_counter()\n'
             'subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL)\n'
             'e = time.perf_counter() - t\n'
             'print(e, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n')
    out = subprocess.run([sys.executable, '-c', probe] + cmd, check=True,
                         capture_output=True, text=True).stdout.split()
    return float(out[0]), int(out[1])

for p in inputs:  # warm the page cache
    with open(p, 'rb') as f:
        while f.read(1 << 24):
            pass

cases = [
    ('tolvenka export', export_cmd, lambda: clear(os.path.join(work, 'text'))),
    ('pgdbf -s cp866', ['sh', pgdbf_script], lambda: None),
    ('cp', ['cp'] + inputs + [os.path.join(work, 'copy')], lambda: clear(os.path.join(work, 'copy'))),
]
results = {}
for name, cmd, before in cases:
    measure(cmd, before)  # warm-up run
    samples = [measure(cmd, before) for _ in range(runs)]
    results[name] = (statistics.median(s[0] for s in samples), max(s[1] for s in samples),
                     [round(s[0], 3) for s in samples])

print(f'input: {size_mb:.0f} MB in {len(inputs)} tables, {runs} runs each (median)')
for name, (t, rss, all_runs) in results.items():
    print(f'{name:16s} {t:7.3f} s  {size_mb / t:7.0f} MB/s  peak {rss / 1024:6.1f} MB  runs {all_runs}')
e, p, c = (results[n][0] for n in ('tolvenka export', 'pgdbf -s cp866', 'cp'))
print(f'export / pgdbf = {e / p:.3f}   (target at most 0.333)')
print(f'export / cp    = {e / c:.1f}')
print(f'export peak memory {results["tolvenka export"][1] / 1024:.1f} MB (target under 50 MB)')
PY
