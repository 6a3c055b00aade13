#!/usr/bin/python3
"""Layout checker of binary view files, revisions 3.03 and 3.04.

Written from the tables of the file format alone (header, config block,
body sections, element records, type blocks, action records, threshold
blocks, data block), with Python's struct module, independently of the
runtime's reader and writer.

    viewfile_layout.py FILE

Checks every field of the file and prints one line per stored value in
file order ("name=value"; floats as %.9g, texts quoted with \\xNN for
bytes outside printable ASCII, pixels as their count and hex bytes). Exits 1
with "layout error at offset N: reason" on the first fault: a field past
the end, a text length outside its field, a text without its NUL, bytes
after a text's NUL or in a reserved field that are not zero, the graph's
legacy font number other than 7, a fixed block of the wrong size, or bytes
left over after the last data block.
"""
import struct
import sys


class LayoutError(Exception):
    pass


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0
        self.out = []

    def fail(self, reason, at=None):
        raise LayoutError("layout error at offset %d: %s" % (self.pos if at is None else at, reason))

    def take(self, n):
        if n < 0 or self.pos + n > len(self.data):
            self.fail("%d bytes wanted, %d left" % (n, len(self.data) - self.pos))
        chunk = self.data[self.pos:self.pos + n]
        self.pos += n
        return chunk

    def int32(self):
        return struct.unpack(">i", self.take(4))[0]

    def float32(self):
        return struct.unpack(">f", self.take(4))[0]

    def emit(self, name, value):
        self.out.append("%s=%s" % (name, value))

    def emit_int(self, name):
        value = self.int32()
        self.emit(name, value)
        return value

    def emit_float(self, name):
        self.emit(name, fmt_float(self.float32()))

    def emit_floats(self, name, n):
        self.emit(name, " ".join(fmt_float(self.float32()) for _ in range(n)))

    def reserved(self, words):
        at = self.pos
        for _ in range(words):
            if self.int32() != 0:
                self.fail("reserved word not zero", at)

    def zero_bytes(self, n, what):
        at = self.pos
        if any(self.take(n)):
            self.fail(what + " not zero", at)

    def char_field(self, name, n):
        """char[n]: a NUL within the field, zeros after it."""
        at = self.pos
        raw = self.take(n)
        end = raw.find(b"\0")
        if end < 0:
            self.fail("char[%d] field %s without NUL" % (n, name), at)
        if any(raw[end:]):
            self.fail("char[%d] field %s has bytes after its NUL" % (n, name), at)
        self.emit(name, quote(raw[:end]))
        return raw[:end]

    def text_field(self, name, limit):
        """text(n): an int32 n of 1 to limit counting the NUL, then n bytes."""
        at = self.pos
        n = self.int32()
        if n < 1 or n > limit:
            self.fail("text length %d of %s outside 1..%d" % (n, name, limit), at)
        raw = self.take(n)
        end = raw.find(b"\0")
        if end < 0:
            self.fail("text %s without NUL" % name, at)
        if any(raw[end:]):
            self.fail("text %s has bytes after its NUL" % name, at)
        self.emit(name, quote(raw[:end]))


def fmt_float(value):
    return "%.9g" % value


def quote(raw):
    text = []
    for byte in raw:
        if 0x20 <= byte < 0x7F and byte not in (0x22, 0x5C):
            text.append(chr(byte))
        else:
            text.append("\\x%02x" % byte)
    return '"' + "".join(text) + '"'


def corners(r):
    r.emit("corners", " ".join(fmt_float(r.float32()) for _ in range(8)))


def shape_style(r):
    r.emit_int("stroke")
    r.emit_float("lineWidth")
    r.emit_int("lineStyle")
    r.emit_floats("strokeColor", 4)
    r.emit_int("fill")
    r.emit_floats("fillColor", 4)
    r.emit_int("antialias")


def graph_block(r):
    r.emit_int("type")
    for name in ("x", "y", "width", "height", "ymin", "ymax", "xmin", "xmax", "rate"):
        r.emit_float(name)
    r.emit_int("autoscale")
    r.emit_float("minspready")
    r.emit_int("autoscalex")
    r.emit_float("minspreadx")
    r.emit_int("samples")
    r.emit_int("bars")
    r.emit_floats("outlineColor", 4)
    r.emit_floats("backgroundColor", 4)
    r.emit_float("outlineWidth")
    for name in ("gridx", "gridy", "gridxAuto", "gridyAuto"):
        r.emit_int(name)
    for name in ("gridxSpace", "gridySpace", "gridxRef", "gridyRef"):
        r.emit_float(name)
    r.emit_int("gridLineStyle")
    r.emit_floats("gridColor", 4)
    for name in ("labelx", "labely", "labelyr", "tickx", "ticky", "tickyr", "tickxAuto", "tickyAuto"):
        r.emit_int(name)
    for name in ("tickxSpace", "tickySpace", "tickxRef", "tickyRef"):
        r.emit_float(name)
    r.emit_int("tickxSub")
    r.emit_int("tickySub")
    r.emit_float("tickWidth")
    at = r.pos
    if r.int32() != 7:
        r.fail("legacy font number not 7", at)
    r.char_field("fontFamily", 64)
    r.emit_int("fontStyle")
    r.emit_int("fontSize")
    r.emit_int("labelFixx")
    r.emit_int("labelFixy")
    for name in ("labelXmin", "labelXmax", "labelYmin", "labelYmax"):
        r.emit_float(name)
    r.reserved(4)


def rect_block(r):
    corners(r)
    shape_style(r)
    r.emit_int("pattern")
    r.reserved(3)


def poly_block(r, polygon):
    r.emit_int("closed")
    shape_style(r)
    if polygon:
        r.emit_int("pattern")
        r.reserved(3)
    else:
        r.reserved(4)
    n = r.emit_int("points")
    for _ in range(max(n, 0)):
        r.emit("point", "%d %s %s" % (r.int32(), fmt_float(r.float32()), fmt_float(r.float32())))


def circle_block(r):
    r.emit_float("cx")
    r.emit_float("cy")
    r.emit_floats("matrix", 4)
    r.emit_float("start")
    r.emit_float("end")
    shape_style(r)
    r.emit_int("pattern")
    r.reserved(3)


def text_block(r):
    r.emit_float("x")
    r.emit_float("y")
    r.emit_floats("strokeColor", 4)
    r.emit_int("align")
    r.emit_floats("matrix", 4)
    r.char_field("fontFamily", 64)
    r.emit_int("fontStyle")
    r.emit_int("fontUnderline")
    r.emit_int("fontSize")
    r.emit_int("size")
    r.emit_int("pattern")
    r.reserved(5)
    at = r.pos
    n = r.int32()
    if n < 0 or n > 255:
        r.fail("text length %d outside 0..255" % n, at)
    raw = r.take(n + 1)
    if raw[n] != 0 or 0 in raw[:n]:
        r.fail("text of length %d not ended by its NUL" % n, at)
    r.emit("text", quote(raw[:n]))


def line_block(r):
    for name in ("x1", "y1", "x2", "y2"):
        r.emit_float(name)
    r.emit_float("lineWidth")
    r.emit_int("lineStyle")
    r.emit_floats("color", 4)
    r.emit_int("antialias")
    r.reserved(4)


def image_block(r):
    corners(r)
    r.emit_floats("fillColor", 4)
    r.reserved(1)
    r.zero_bytes(128, "reserved text")
    r.reserved(1)
    at = r.pos
    width = r.emit_int("pixelWidth")
    height = r.emit_int("pixelHeight")
    r.emit_int("pattern")
    r.reserved(3)
    if width < 0 or height < 0 or (width == 0) != (height == 0):
        r.fail("image size %d x %d" % (width, height), at)
    pixels = r.take(width * height * 4)
    r.emit("pixels", "%d %s" % (len(pixels), pixels.hex()))


def button_block(r):
    corners(r)
    r.emit_floats("faceColor", 4)
    r.emit_floats("lightColor", 4)
    r.emit_floats("darkColor", 4)
    r.emit_float("bevel")
    r.emit_int("pressed")
    r.reserved(4)


def slider_block(r):
    for name in ("x", "y", "width", "height"):
        r.emit_float(name)
    r.emit_floats("faceColor", 4)
    r.emit_floats("darkColor", 4)
    r.emit_floats("lightColor", 4)
    r.emit_float("bevel")
    r.emit_float("knob")
    r.emit_int("spareInt")
    r.emit_float("spareFloat")
    r.reserved(4)


def scissor_block(r):
    corners(r)
    r.reserved(4)


# Type code: (block reader, fixed size in bytes or None).
BLOCKS = {
    0: (graph_block, 328),
    1: (rect_block, 100),
    2: (lambda r: poly_block(r, False), None),
    3: (circle_block, 100),
    4: (text_block, None),
    5: (line_block, 60),
    6: (circle_block, 100),
    7: (image_block, None),
    10: (text_block, None),
    11: (button_block, 104),
    12: (slider_block, 96),
    13: (lambda r: poly_block(r, True), None),
    14: (scissor_block, 48),
}

THRESHOLD_GROUPS = ("thColor", "thLineWidth", "thLineStyle", "thVisible", "thBlink")


def action_record(r):
    start = r.pos
    r.emit_int("id")
    r.emit_int("kind")
    r.char_field("varName", 64)
    r.char_field("varName2", 64)
    r.emit_floats("scale", 4)
    r.emit_int("limit")
    r.emit_floats("scale2", 4)
    r.emit_floats("coefficients", 4)
    r.emit_int("pivot")
    r.char_field("format", 64)
    r.emit_int("filter")
    r.emit_float("filterTime")
    for name in ("mouseButton", "mouseAction", "mouseMode", "mouseNoLoop"):
        r.emit_int(name)
    for name in ("mouseInc", "mouseMin", "mouseMax"):
        r.emit_float(name)
    r.emit_int("mouseHiddenActive")
    r.char_field("polyline", 64)
    r.emit_int("noThreshold")
    r.emit_int("visibleValue")
    r.reserved(8)
    if r.pos - start != 400:
        r.fail("action fields of %d bytes, not 400" % (r.pos - start), start)
    for group in THRESHOLD_GROUPS:
        r.emit(group, "%s %s" % (fmt_float(r.float32()), fmt_float(r.float32())))
        c = r.int32()
        r.emit("thresholds", c)
        for _ in range(max(c, 0)):
            r.emit("threshold", "%s %s %d %s %s %s" % (
                fmt_float(r.float32()), fmt_float(r.float32()), r.int32(),
                fmt_float(r.float32()), fmt_float(r.float32()), fmt_float(r.float32())))


def element_record(r, code, depth):
    r.emit("element", code)
    r.text_field("name", 64)
    r.text_field("id", 256)
    if code == 8:
        m = r.emit_int("members")
        for _ in range(max(m, 0)):
            element_record(r, r.int32(), depth + 1)
        r.emit("end", "members")
    elif code in BLOCKS:
        block, size = BLOCKS[code]
        start = r.pos
        block(r)
        if size is not None and r.pos - start != size:
            r.fail("type %d block of %d bytes, not %d" % (code, r.pos - start, size), start)
    k = r.emit_int("actions")
    for _ in range(max(k, 0)):
        action_record(r)


def data_block(r):
    s = r.emit_int("sources")
    for _ in range(max(s, 0)):
        r.emit_int("type")
        p = r.emit_int("p")
        q = r.emit_int("q")
        for _ in range(max(p, 0)):
            r.emit_int("value")
            r.char_field("text", 64)
        v = r.emit_int("variables")
        for _ in range(max(v, 0)):
            r.emit_int("valueType")
            r.char_field("name", 64)
            r.char_field("defaultValue", 64)
            for _ in range(max(q, 0)):
                r.emit_int("value")
                at = r.pos
                n = r.int32()
                if n < 1:
                    r.fail("parameter text length %d" % n, at)
                r.pos = at
                r.text_field("text", n)


def check(data):
    r = Reader(data)
    header = r.take(30)
    major, minor = struct.unpack(">ii", r.take(8))
    expected = ("VIEW FILE %d.%d\n" % (major, minor)).encode()
    if header != expected + b"\0" * (30 - len(expected)):
        r.fail("header text %r does not match %d.%d" % (header, major, minor), 0)
    if major * 100 + minor not in (303, 304):
        r.fail("revision %d.%d is not 3.03 or 3.04" % (major, minor), 30)
    r.emit("revision", "%d.%d" % (major, minor))
    for name in ("x", "y", "width", "height", "r", "g", "b"):
        r.emit_float(name)
    r.reserved(4)
    if r.pos != 82:
        r.fail("config block ends at %d, not 82" % r.pos)
    while r.pos < len(data):
        r.emit("section", "elements")
        code = r.int32()
        while code != 20:
            element_record(r, code, 0)
            code = r.int32()
        r.emit("section", "data")
        data_block(r)
    return r.out


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: viewfile_layout.py FILE\n")
        return 2
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    try:
        lines = check(data)
    except LayoutError as error:
        sys.stdout.write("%s\n" % error)
        return 1
    sys.stdout.write("".join(line + "\n" for line in lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
