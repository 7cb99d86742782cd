#!/bin/sh
# Checks that the Linux build of Plovnik exports exactly the five entry
# points and needs no C++ runtime at load time.
# Usage: check_so_exports.sh LIBRARY
set -eu
[ $# -eq 1 ] || { echo "usage: $0 LIBRARY" >&2; exit 2; }
lib=$1

expected="GetLastWord GetWord Num2CStr PERSNUM2STR Str2PersNum"
actual=$(nm -D --defined-only "$lib" | awk '{ print $NF }' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
if [ "$actual" != "$expected" ]; then
    echo "FAIL: $lib exports [$actual], expected [$expected]" >&2
    exit 1
fi

if readelf -d "$lib" | grep NEEDED | grep -E 'libstdc\+\+|libc\+\+|libgcc_s' >&2; then
    echo "FAIL: $lib needs a C++ or compiler runtime library" >&2
    exit 1
fi
echo "PASS: $lib exports exactly: $expected"
