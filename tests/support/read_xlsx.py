#!/usr/bin/env python3
"""Reads an xlsx file back with nothing but the standard library, for tests
that check what the module wrote. Prints one line per sheet, in workbook
order ("SHEET<tab>name"), then one line per cell of it:
cell<tab>type<tab>value<tab>number format<tab>bold
type: n number, s text, b boolean; the number format is the built-in id's
code or the custom format; bold is 1 or 0. Column widths follow as
"WIDTH<tab>column<tab>width"."""
import sys
import zipfile
import xml.etree.ElementTree as ET

NS = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
      "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships"}
BUILTIN = {0: "General", 1: "0", 2: "0.00", 3: "#,##0", 4: "#,##0.00", 14: "mm-dd-yy", 22: "m/d/yy h:mm"}


def main(path):
    z = zipfile.ZipFile(path)
    shared = []
    if "xl/sharedStrings.xml" in z.namelist():
        for si in ET.fromstring(z.read("xl/sharedStrings.xml")).findall("m:si", NS):
            shared.append("".join(t.text or "" for t in si.iter("{%s}t" % NS["m"])))
    styles = ET.fromstring(z.read("xl/styles.xml"))
    custom = {int(f.get("numFmtId")): f.get("formatCode") for f in styles.findall("m:numFmts/m:numFmt", NS)}
    fonts = [f.find("m:b", NS) is not None for f in styles.findall("m:fonts/m:font", NS)]
    xfs = [(int(x.get("numFmtId", 0)), int(x.get("fontId", 0))) for x in styles.findall("m:cellXfs/m:xf", NS)]
    book = ET.fromstring(z.read("xl/workbook.xml"))
    rels = ET.fromstring(z.read("xl/_rels/workbook.xml.rels"))
    targets = {r.get("Id"): r.get("Target") for r in rels}
    for sheet in book.findall("m:sheets/m:sheet", NS):
        print("SHEET\t" + sheet.get("name"))
        target = targets[sheet.get("{%s}id" % NS["r"])]
        data = ET.fromstring(z.read("xl/" + target.lstrip("/").replace("xl/", "")))
        for col in data.findall("m:cols/m:col", NS):
            print("WIDTH\t%s\t%s" % (col.get("min"), col.get("width")))
        for c in data.iter("{%s}c" % NS["m"]):
            kind = c.get("t", "n")
            num_fmt, font = xfs[int(c.get("s", 0))]
            fmt = custom.get(num_fmt, BUILTIN.get(num_fmt, str(num_fmt)))
            if kind == "s":
                value, kind = shared[int(c.find("m:v", NS).text)], "s"
            elif kind == "inlineStr":
                value, kind = "".join(t.text or "" for t in c.iter("{%s}t" % NS["m"])), "s"
            elif kind == "str":
                value, kind = c.find("m:v", NS).text or "", "s"
            else:
                v = c.find("m:v", NS)
                value = v.text if v is not None else ""
            # One line a cell: a value's own backslashes, tabs and line
            # breaks are escaped.
            value = value.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")
            print("\t".join([c.get("r"), kind, value, fmt, "1" if fonts[font] else "0"]))


if __name__ == "__main__":
    main(sys.argv[1])
