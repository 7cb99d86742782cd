#!/bin/sh
# Cross-builds the Plovnik UDF library for Windows with the mingw-w64
# compilers and checks the export tables:
#   OUTDIR/win64/Plovnik.dll  (x86_64)
#   OUTDIR/win32/Plovnik.dll  (32-bit x86)
# Usage: build-windows-dlls.sh OUTDIR
# Exits non-zero if a compiler is missing, a build fails or a check fails.
set -eu
[ $# -eq 1 ] || { echo "usage: $0 OUTDIR" >&2; exit 2; }
out=$1
here=$(cd "$(dirname "$0")" && pwd)
src="$here/../udf"

build() { # $1: compiler prefix, $2: output subdirectory
    cc="$1-gcc"
    command -v "$cc" >/dev/null 2>&1 || { echo "FAIL: $cc not found" >&2; return 1; }
    mkdir -p "$out/$2"
    # -static-libgcc: the DLL must not depend on libgcc's own DLL.
    "$cc" -std=c11 -O2 -Wall -Wextra -Werror -DPLOVNIK_BUILD -I"$src" \
        -shared -static-libgcc -Wl,--no-insert-timestamp \
        -o "$out/$2/Plovnik.dll" "$src/WordFunctions.c" "$src/PersNumFunctions.c"
    echo "built $out/$2/Plovnik.dll"
}

build x86_64-w64-mingw32 win64
build i686-w64-mingw32 win32
sh "$here/check-dll-exports.sh" pei-x86-64 "$out/win64/Plovnik.dll"
sh "$here/check-dll-exports.sh" pei-i386 "$out/win32/Plovnik.dll"
