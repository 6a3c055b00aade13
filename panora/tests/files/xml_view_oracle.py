"""Checks a written XML view file with Python's own parser, Base64 and zlib.

usage: xml_view_oracle.py FILE [BITMAP_ID=HEXPIXELS ...]

Prints one line per fault and "ok" when there is none: the root's children
and their order, the textual forms of colours, matrices and patterns, ids
unique across all definitions, every reference naming a definition of its
kind, and each listed bitmap decoding (Base64, then zlib) to exactly the
given pixels.
"""
import base64
import re
import sys
import xml.etree.ElementTree as ET
import zlib

COLOUR = re.compile(r"^(#[0-9a-f]{8}|none)$")
MATRIX = re.compile(r"^-?\d+\.\d{6}( -?\d+\.\d{6}){5}$")
COLOUR_ATTRIBUTES = {"stroke", "fill", "pagecolor", "outline-color", "background-color", "grid-color",
                     "color0", "color1", "color2"}
ELEMENTS = {"group", "graph", "line", "polyline", "polygon", "text", "ellipse", "button", "rect"}

faults = []


def fault(text):
    faults.append(text)


def main():
    root = ET.parse(sys.argv[1]).getroot()
    wanted_pixels = {}
    for argument in sys.argv[2:]:
        key, value = argument.split("=", 1)
        wanted_pixels[key] = bytes.fromhex(value)

    if root.tag != "Plexa2D" or not re.match(r"^\d+\.\d+$", root.get("version", "")):
        fault("root %s version %r" % (root.tag, root.get("version")))
    order = [child.tag for child in root]
    if order != ["header", "editor", "data", "definition", "geometry"]:
        fault("root children %s" % order)

    kinds = {}
    for definition in root.find("definition"):
        ident = definition.get("id")
        if ident in kinds:
            fault("id %s defined twice" % ident)
        kinds[ident] = definition.tag
        if definition.tag == "pattern":
            data = definition.get("data")
            if len(data) != 172 or not data.endswith("=") or data.endswith("=="):
                fault("pattern %s text %r" % (ident, data))
            elif len(base64.b64decode(data, validate=True)) != 128:
                fault("pattern %s is not 128 bytes" % ident)
        if definition.tag == "stroke" and not re.match(r"^0x[0-9a-f]+$", definition.get("data", "")):
            fault("stroke %s data %r" % (ident, definition.get("data")))
        if definition.tag == "bitmap":
            pixels = zlib.decompress(base64.b64decode(definition.get("data"), validate=True))
            size = int(definition.get("width")) * int(definition.get("height")) * 4
            if len(pixels) != size:
                fault("bitmap %s holds %d bytes, not %d" % (ident, len(pixels), size))
            if ident in wanted_pixels and pixels != wanted_pixels[ident]:
                fault("bitmap %s pixels differ" % ident)
    for ident in wanted_pixels:
        if kinds.get(ident) != "bitmap":
            fault("no bitmap %s" % ident)

    def refers(element, attribute, kind):
        value = element.get(attribute)
        if value is None:
            return
        if value != "0" and kinds.get(str(int(float(value)))) != kind:
            fault("%s %s=%s names no %s" % (element.tag, attribute, value, kind))

    for element in root.iter():
        for name, value in element.attrib.items():
            if name in COLOUR_ATTRIBUTES and not COLOUR.match(value):
                fault("%s %s=%r is no colour" % (element.tag, name, value))
            if name == "matrix" and not MATRIX.match(value):
                fault("%s matrix %r" % (element.tag, value))
        if element.tag in ELEMENTS | {"path"}:
            # A picture's stroke attributes are fixed values, not references.
            if not (element.tag == "rect" and element.get("bitmap") is not None):
                refers(element, "stroke-style", "stroke")
            refers(element, "fill-style", "pattern")
            refers(element, "font", "font")
            refers(element, "grid-style", "stroke")
            if element.tag == "rect" and element.get("mask") == "false" and element.get("bitmap") is not None:
                refers(element, "bitmap", "bitmap")
        if element.tag == "threshold":
            for band in element:
                if element.get("type") == "linestyle":
                    refers(band, "value", "stroke")
                if element.get("type") == "color" and not COLOUR.match(band.get("value", "")):
                    fault("threshold colour %r" % band.get("value"))
        if element.tag == "action":
            children = [child.tag for child in element]
            if children != sorted(children, key=lambda tag: tag != "threshold"):
                fault("action children %s" % children)

    print("\n".join(faults) if faults else "ok")


main()
