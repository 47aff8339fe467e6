# Writes a workbook whose sheet inflates to 300 MB of blanks while its zip
# headers declare 1,000 bytes: a reader's bound has to hold without the
# declared size. Usage: python3 understated-bomb.py PATH
import struct, sys, zipfile
path = sys.argv[1]
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('xl/workbook.xml', '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
               '<sheets><sheet name="a" sheetId="1"/></sheets></workbook>')
    with z.open('xl/worksheets/sheet1.xml', 'w', force_zip64=False) as f:
        f.write(b'<worksheet><sheetData>')
        block = b' ' * (1 << 20)
        for _ in range(300): f.write(block)
        f.write(b'</sheetData></worksheet>')
data = bytearray(open(path, 'rb').read())
name = b'xl/worksheets/sheet1.xml'
for sig, at in ((b'PK\x03\x04', 22), (b'PK\x01\x02', 24)):
    i = data.find(sig)
    while i >= 0:
        n = 30 if sig == b'PK\x03\x04' else 46
        if data[i + n:i + n + len(name)] == name: data[i + at:i + at + 4] = struct.pack('<I', 1000)
        i = data.find(sig, i + 4)
open(path, 'wb').write(bytes(data))
