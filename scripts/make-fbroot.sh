#!/bin/sh
# Prepares a private Firebird root that keeps tests and scripts off the
# system's configuration. Use it with
#   FIREBIRD=ROOT FIREBIRD_LOCK=ROOT/lock FIREBIRD_TMP=ROOT/tmp
# Usage: make-fbroot.sh ROOT [--udf DIR]... [--ext DIR]... [--port N]
set -eu
usage() { echo "usage: $0 ROOT [--udf DIR]... [--ext DIR]... [--port N]" >&2; exit 2; }
[ $# -ge 1 ] || usage
root=$1; shift
udf=""; ext=""; port=""
while [ $# -gt 0 ]; do
  case "$1" in
    --udf) [ $# -ge 2 ] || usage; d=$(cd "$2" && pwd -P); udf="${udf:+$udf;}$d"; shift 2 ;;
    --ext) [ $# -ge 2 ] || usage; d=$(cd "$2" && pwd -P); ext="${ext:+$ext;}$d"; shift 2 ;;
    --port) [ $# -ge 2 ] || usage; port=$2; shift 2 ;;
    *) usage ;;
  esac
done
fb=/usr/lib/x86_64-linux-gnu/firebird/3.0
mkdir -p "$root" "$root/lock" "$root/tmp" "$root/intl"
root=$(cd "$root" && pwd -P)
for item in plugins UDF lib firebird.msg plugins.conf; do
  ln -sfn "$fb/$item" "$root/$item"
done
# The character set library must be a real file: through a symlink the
# attach fails with "CHARACTER SET WIN1251 is not defined".
cp -f "$fb/intl/libfbintl.so" "$root/intl/libfbintl.so"
cp -f "$fb/intl/fbintl.conf" "$root/intl/fbintl.conf"
cp -f "$fb/databases.conf" "$root/databases.conf"
{
  echo "# Private root written by make-fbroot.sh; the first occurrence of a key wins."
  if [ -n "$udf" ]; then echo "UdfAccess = Restrict $udf"; else echo "UdfAccess = None"; fi
  if [ -n "$ext" ]; then echo "ExternalFileAccess = Restrict $ext"; else echo "ExternalFileAccess = None"; fi
  echo "SecurityDatabase = $root/security3.fdb"
  if [ -n "$port" ]; then
    echo "RemoteServicePort = $port"
    echo "RemoteBindAddress = 127.0.0.1"
  fi
} > "$root/firebird.conf"
echo "$root"
