#!/usr/bin/env python3
"""An independent reading of the export, for checking: writes the .TXT and
.SCH files of SOCRBASE, KLADR, STREET and DOMA from dBase III/IV tables of
character fields in code page 866, optionally for one region.

    python3 bench/export_reference.py DBF_DIR OUT_DIR [REGION]

Then compare byte for byte with what `tolvenka-cli export` wrote:
    cmp OUT_DIR/KLADR.TXT TEXT_DIR/KLADR.TXT   (and so on)
"""
import os
import struct
import sys

TABLES = ('SOCRBASE', 'KLADR', 'STREET', 'DOMA')
UPPER = bytes(b - 32 if b >= 224 else b for b in range(256))
# 866 -> 1251 through Python's codecs; characters 1251 lacks become '?'.
CP866 = bytes(bytes([b]).decode('cp866').encode('cp1251', errors='replace')[0]
              if b >= 0x80 else b for b in range(256))


def export(dbf_path, txt_path, region, keep_upper):
    data = open(dbf_path, 'rb').read()
    header_length, record_length = struct.unpack_from('<HH', data, 8)
    fields = []
    pos, offset = 32, 1
    while pos + 32 <= header_length and data[pos] != 0x0D:
        name = data[pos:pos + 11].split(b'\0')[0].decode('ascii').upper()
        kind, length = chr(data[pos + 11]), data[pos + 16]
        assert kind == 'C', (dbf_path, name, kind)
        fields.append((name, offset, length, 2 if (name == 'UNO' and length == 4) else length))
        offset += length
        pos += 32
    code = next((f for f in fields if f[0] == 'CODE'), None) if region is not None else None

    name = os.path.splitext(os.path.basename(txt_path))[0].upper()
    schema = [b'[%s]' % name.encode(), b'FILETYPE = FIXED', b'CHARSET = ANCYRR']
    at = 0
    for i, (fname, _, length, width) in enumerate(fields, 1):
        schema.append(b'Field%d=%s,CHAR,%d,%d,%d' % (i, fname.encode(), width, length, at))
        at += width
    with open(os.path.join(os.path.dirname(txt_path), name + '.SCH'), 'wb') as f:
        f.write(b''.join(s + b'\r\n' for s in schema))

    count = max(0, (len(data) - header_length) // record_length)
    with open(txt_path, 'wb') as out:
        for n in range(count):
            start = header_length + n * record_length
            record = data[start:start + record_length]
            if record[0] == 0x2A:
                continue
            if code:
                text = record[code[1]:code[1] + code[2]].rstrip(b' ').split(b'\0')[0]
                text = text.translate(CP866)[:63]
                if not (text[:2] == region or
                        (keep_upper and len(text) >= 11 and text[8:11] == b'000')):
                    continue
            line = bytearray()
            for _, off, length, width in fields:
                value = record[off:off + length].rstrip(b' ').split(b'\0')[0]
                line += value.translate(CP866)[:width].ljust(width, b' ').translate(UPPER)
            out.write(bytes(line) + b'\r\n')


def main():
    dbf_dir, out_dir = sys.argv[1], sys.argv[2]
    region = sys.argv[3].encode('cp1251')[:2] if len(sys.argv) > 3 else None
    os.makedirs(out_dir, exist_ok=True)
    for table in TABLES:
        export(os.path.join(dbf_dir, table + '.DBF'), os.path.join(out_dir, table + '.TXT'),
               region, region is not None and table == 'KLADR')


if __name__ == '__main__':
    main()
