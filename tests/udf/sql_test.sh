#!/bin/sh
# Declares the Plovnik functions to a fresh embedded Firebird database whose
# private root allows the library's directory, calls them from SQL over a
# WIN1251 connection and compares what comes back.
# Usage: sql_test.sh LIBDIR DECLARATIONS_SQL MAKE_FBROOT
set -eu
[ $# -eq 3 ] || { echo "usage: $0 LIBDIR DECLARATIONS_SQL MAKE_FBROOT" >&2; exit 2; }
libdir=$1
declarations=$2
make_fbroot=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/plovnik-sql.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM

root=$(sh "$make_fbroot" "$work/root" --udf "$libdir")
export FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" FIREBIRD_TMP="$root/tmp"
db="$work/plovnik.fdb"

# isql drops bytes above 127 read from a pipe, so every script goes in
# through -i as a Windows-1251 file.
run_isql() { # $1: UTF-8 script file; remaining: extra isql arguments
    script=$1
    shift
    iconv -f UTF-8 -t WINDOWS-1251 "$script" >"$script.1251"
    isql-fb -q -b -user SYSDBA -ch WIN1251 -i "$script.1251" "$@"
}

cat >"$work/create.sql" <<EOF
create database '$db' user 'SYSDBA' default character set WIN1251;
EOF
run_isql "$work/create.sql"

{
    cat "$declarations"
    cat <<'EOF'
commit;
set list on;
select
  '[' || getword('УЛ. ЛЕНИНА', 2, 32) || ']' as street_second,
  '[' || getword('УЛ. ЛЕНИНА', 1, 32) || ']' as street_first,
  '[' || getword('УЛ. ЛЕНИНА', -1, 32) || ']' as street_after_first,
  case when getword('МОСКВА', 2, 32) = '' then 'Y' else 'N' end as one_word_second_empty,
  case when getword('УЛ. ЛЕНИНА', 2, 32) = '' then 'Y' else 'N' end as two_words_second_empty,
  '[' || getword('А,Б В,Г', 2, 44) || ']' as comma_second,
  '[' || getlastword('А Б В', 1, 32) || ']' as last_word,
  '[' || getlastword('А Б В', -1, 32) || ']' as before_last,
  '[' || persnum2str(112233445) || ']' as formatted,
  '[' || persnum2str(-112233445) || ']' as formatted_negative,
  '[' || num2cstr(112233445) || ']' as plain,
  '[' || num2cstr(-112233445) || ']' as plain_negative,
  str2persnum('112-233-445 95') as read_formatted,
  str2persnum('11223344595') as read_plain,
  str2persnum('112-233-445 96') as read_wrong_check
from rdb$database;
EOF
} >"$work/calls.sql"
run_isql "$work/calls.sql" "$db" >"$work/out.1251"

# List mode prints "NAME   value"; keep the value's own blanks.
iconv -f WINDOWS-1251 -t UTF-8 "$work/out.1251" |
    sed -n 's/^\([A-Z_]*\)  *\(.*\)$/\1=\2/p' >"$work/actual"

cat >"$work/expected" <<'EOF'
STREET_SECOND=[ЛЕНИНА]
STREET_FIRST=[УЛ.]
STREET_AFTER_FIRST=[ЛЕНИНА]
ONE_WORD_SECOND_EMPTY=Y
TWO_WORDS_SECOND_EMPTY=N
COMMA_SECOND=[Б В]
LAST_WORD=[В]
BEFORE_LAST=[А Б]
FORMATTED=[112-233-445 95]
FORMATTED_NEGATIVE=[112-233-445   ]
PLAIN=[11223344595]
PLAIN_NEGATIVE=[112233445  ]
READ_FORMATTED=112233445
READ_PLAIN=112233445
READ_WRONG_CHECK=-112233445
EOF

if ! diff -u "$work/expected" "$work/actual"; then
    echo "FAIL: results from SQL differ (expected vs actual above)" >&2
    exit 1
fi
echo "PASS: Plovnik functions called through Firebird"
