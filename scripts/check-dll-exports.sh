#!/bin/sh
# Reads a Plovnik.dll's export table and fails unless it exports exactly the
# five entry points under their plain names (no stdcall @N suffix, no
# underscore), is built for the expected machine and imports nothing but the
# system libraries.
# Usage: check-dll-exports.sh FORMAT DLL    (FORMAT: pei-x86-64 or pei-i386)
set -eu
[ $# -eq 2 ] || { echo "usage: $0 pei-x86-64|pei-i386 DLL" >&2; exit 2; }
format=$1
dll=$2
case "$format" in
    pei-x86-64) objdump=x86_64-w64-mingw32-objdump ;;
    pei-i386) objdump=i686-w64-mingw32-objdump ;;
    *) echo "usage: $0 pei-x86-64|pei-i386 DLL" >&2; exit 2 ;;
esac
command -v "$objdump" >/dev/null 2>&1 || { echo "FAIL: $objdump not found" >&2; exit 1; }
[ -f "$dll" ] || { echo "FAIL: $dll does not exist" >&2; exit 1; }

dump=$("$objdump" -p "$dll")

if ! printf '%s\n' "$dump" | grep -q "file format $format\$"; then
    echo "FAIL: $dll is not $format" >&2
    exit 1
fi

# Names listed in the "[Ordinal/Name Pointer] Table" section, one per line
# as "[   0] GetLastWord".
expected="GetLastWord GetWord Num2CStr PERSNUM2STR Str2PersNum"
actual=$(printf '%s\n' "$dump" |
    awk '/^\[Ordinal\/Name Pointer\] Table/ { in_table = 1; next }
         in_table && /^[ \t]*\[ *[0-9]+\]/ { sub(/^[ \t]*\[ *[0-9]+\][ \t]*/, ""); print; next }
         in_table { in_table = 0 }' |
    LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
if [ "$actual" != "$expected" ]; then
    echo "FAIL: $dll exports [$actual], expected [$expected]" >&2
    exit 1
fi

# Only system DLLs may be imported (no libgcc or winpthread DLLs to ship).
bad=$(printf '%s\n' "$dump" | sed -n 's/^[ \t]*DLL Name: //p' |
    grep -v -i -E '^(kernel32\.dll|msvcrt\.dll|ucrtbase\.dll|api-ms-win-crt-.*\.dll)$' || true)
if [ -n "$bad" ]; then
    echo "FAIL: $dll imports non-system libraries: $bad" >&2
    exit 1
fi
echo "PASS: $dll ($format) exports exactly: $expected"
