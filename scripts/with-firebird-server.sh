#!/bin/bash
# Runs a command beside a real Firebird 3 server on 127.0.0.1: a free port, a
# private root, a fresh security database with a SYSDBA password chosen
# here. The server is stopped by its process id on every way out.
# The command sees TOLVENKA_TEST_SERVER (host/port), TOLVENKA_TEST_SERVER_PASSWORD,
# TOLVENKA_TEST_SERVER_ROOT and TOLVENKA_TEST_SERVER_TEXT (its external-file folder).
# Usage: with-firebird-server.sh [--udf DIR] command [args...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
udf_args=()
if [ "${1:-}" = "--udf" ]; then udf_args=(--udf "$2"); shift 2; fi
[ $# -ge 1 ] || { echo "usage: $0 [--udf DIR] command [args...]" >&2; exit 2; }
[ -x /usr/sbin/firebird ] || { echo "$0: /usr/sbin/firebird is missing (package firebird3.0-server)" >&2; exit 1; }

work=$(mktemp -d /tmp/tolvenka-server-XXXXXX)
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
mkdir -p "$work/text" "$work/db"
root=$("$here/make-fbroot.sh" "$work/root" --port "$port" --ext "$work/text" "${udf_args[@]}")
export FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" FIREBIRD_TMP="$root/tmp"
sql="$work/security.sql"
printf "create database '%s';\ncreate user SYSDBA password '%s';\ncommit;\n" \
  "$root/security3.fdb" "$password" > "$sql"
isql-fb -q -user SYSDBA -i "$sql" >/dev/null
rm -f "$sql"

/usr/sbin/firebird &
pid=$!
ready=""
for _ in $(seq 100); do
  if fbsvcmgr "localhost/$port:service_mgr" user SYSDBA password "$password" info_server_version >/dev/null 2>&1; then
    ready=1; break
  fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$ready" ] || { echo "$0: the Firebird server did not start" >&2; exit 1; }
unset FIREBIRD FIREBIRD_LOCK FIREBIRD_TMP

export TOLVENKA_TEST_SERVER="localhost/$port"
export TOLVENKA_TEST_SERVER_PASSWORD="$password"
export TOLVENKA_TEST_SERVER_ROOT="$root"
export TOLVENKA_TEST_SERVER_TEXT="$work/text"
export TOLVENKA_TEST_SERVER_DB="$work/db"
set +e
"$@"
rc=$?
set -e
exit $rc
