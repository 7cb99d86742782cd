#!/usr/bin/env python3
"""Computes SOCRBASE.TXT and SOCRBASE.SCH, the expected export of the real
classifier table SOCRBASE.DBF, by a reading of the table written for this
purpose (Python's own cp866 and cp1251 codecs, no project code).

    python3 tests/dbf/golden/make_socrbase_golden.py \
        ../shared/kladr-sample/mirocow-kladr/SOCRBASE.DBF tests/dbf/golden
"""
import os
import struct
import sys

source, out = sys.argv[1], sys.argv[2]
data = open(source, 'rb').read()
assert data[0] & 7 == 3 and data[29] in (0, 0x26, 0x65), 'a dBase III/IV table in code page 866'
header_length, record_length = struct.unpack_from('<HH', data, 8)

fields = []
pos = 32
while pos + 32 <= header_length and data[pos] != 0x0D:
    name = data[pos:pos + 11].split(b'\0')[0].decode('ascii').upper()
    kind = chr(data[pos + 11])
    length = data[pos + 16]
    assert kind == 'C', 'only character fields in SOCRBASE'
    fields.append((name, length))
    pos += 32

count = (len(data) - header_length) // record_length
lines = []
for n in range(count):
    record = data[header_length + n * record_length:header_length + (n + 1) * record_length]
    if record[0] == 0x2A:
        continue
    line = b''
    offset = 1
    for name, length in fields:
        raw = record[offset:offset + length].rstrip(b' ').split(b'\0')[0]
        offset += length
        text = raw.decode('cp866').encode('cp1251', errors='replace')
        width = 2 if (name == 'UNO' and length == 4) else length
        cell = text[:width].ljust(width, b' ')
        line += bytes(b - 32 if b >= 224 else b for b in cell)
    lines.append(line + b'\r\n')

with open(os.path.join(out, 'SOCRBASE.TXT'), 'wb') as f:
    f.write(b''.join(lines))

schema = [b'[SOCRBASE]', b'FILETYPE = FIXED', b'CHARSET = ANCYRR']
offset = 0
for i, (name, length) in enumerate(fields, 1):
    width = 2 if (name == 'UNO' and length == 4) else length
    schema.append(('Field%d=%s,CHAR,%d,%d,%d' % (i, name, width, length, offset)).encode('ascii'))
    offset += width
with open(os.path.join(out, 'SOCRBASE.SCH'), 'wb') as f:
    f.write(b''.join(s + b'\r\n' for s in schema))
print(len(lines), 'lines')
