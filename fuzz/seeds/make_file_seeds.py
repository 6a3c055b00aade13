#!/usr/bin/python3
"""Writes the seed corpora of the zip and PNG fuzz targets into
fuzz/seeds/zip and fuzz/seeds/png (run from anywhere, with Debian's
interpreter for Pillow, zip and ImageMagick's convert on PATH):

    /usr/bin/python3 fuzz/seeds/make_file_seeds.py

Small files from real writers, and copies cut short or with sizes patched.
"""
import base64
import io
import os
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "Common", "tests", "filesystem"))
from zip_peers import Unseekable  # noqa: E402  (the zip reader tests' streaming sink)

TEXT = b"terrain heights " * 40


def put(folder, name, data):
    with open(os.path.join(HERE, folder, name), "wb") as f:
        f.write(data)


def local_entry(name, content, flags=0, csize=None, usize=None, descriptor=None):
    """One deflated local entry; csize and usize replace the true sizes in
    the header, descriptor(crc, csize, usize) gives bytes after the data."""
    raw = zlib.compressobj(9, zlib.DEFLATED, -15)
    data = raw.compress(content) + raw.flush()
    crc = zlib.crc32(content)
    c = len(data) if csize is None else csize
    u = len(content) if usize is None else usize
    header = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, flags, 8, 0, 0, crc, c, u, len(name), 0)
    tail = descriptor(crc, len(data), len(content)) if descriptor else b""
    return header + name + data + tail


def zip_seeds():
    with tempfile.TemporaryDirectory() as tmp:
        for name, data in (("a.txt", TEXT), ("b.bin", bytes(range(256)))):
            with open(os.path.join(tmp, name), "wb") as f:
                f.write(data)
        subprocess.run(["zip", "-q", "infozip.zip", "a.txt", "b.bin"], cwd=tmp, check=True)
        with open(os.path.join(tmp, "infozip.zip"), "rb") as f:
            infozip = f.read()
        streamed = subprocess.run(["zip", "-q", "-", "a.txt"], cwd=tmp, check=True, stdout=subprocess.PIPE).stdout
    put("zip", "infozip.zip", infozip)
    put("zip", "infozip-stream.zip", streamed)

    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("one.txt", TEXT)
        z.writestr("empty.txt", b"")
        z.writestr("dir/two.txt", b"two")
    put("zip", "python.zip", buffer.getvalue())
    sink = Unseekable()
    with zipfile.ZipFile(sink, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("one.txt", TEXT)
        z.writestr("two.txt", b"two " * 30)
    put("zip", "python-stream.zip", bytes(sink.data))

    # Bit 3 with the sizes also in the header and a descriptor of 12 bytes.
    plain = lambda crc, c, u: struct.pack("<III", crc, c, u)
    put("zip", "descriptor12.zip", local_entry(b"d.txt", TEXT, 8, descriptor=plain) + local_entry(b"e.txt", b"e"))

    python = buffer.getvalue()
    put("zip", "cut-half.zip", python[: len(python) // 2])
    put("zip", "cut-header.zip", python[:20])
    put("zip", "zip64-size.zip", local_entry(b"big", TEXT, csize=0xFFFFFFFF))
    put("zip", "size-past-end.zip", local_entry(b"far", TEXT, csize=0x7FFFFFF0))
    put("zip", "inflated-too-big.zip", local_entry(b"lie", TEXT, usize=0x40000001))
    put("zip", "inflated-too-small.zip", local_entry(b"lie", TEXT, usize=10))
    put("zip", "not-an-archive.zip", b"just text, no archive\n")


def png_seeds():
    w, h = 9, 7
    images = {
        "rgb.png": Image.new("RGB", (w, h), (200, 30, 90)),
        "rgba.png": Image.linear_gradient("L").resize((w, h)).convert("RGBA"),
        "grey.png": Image.linear_gradient("L").resize((w, h)),
        "grey-alpha.png": Image.linear_gradient("L").resize((w, h)).convert("LA"),
    }
    for name, im in images.items():
        out = io.BytesIO()
        im.save(out, "PNG")
        put("png", name, out.getvalue())
    palette = Image.new("P", (w, h))
    palette.putdata([(x + y) % 4 for y in range(h) for x in range(w)])
    palette.putpalette([0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255])
    for name, options in (("palette-trns.png", {"transparency": bytes([0, 128, 255, 255])}),
                          ("palette1.png", {"bits": 1}), ("palette.png", {})):
        out = io.BytesIO()
        palette.save(out, "PNG", **options)
        put("png", name, out.getvalue())

    rgba = os.path.join(HERE, "png", "rgba.png")
    for args, name in (([rgba, "-interlace", "PNG"], "PNG32:interlaced.png"),
                       ([rgba, "-depth", "16"], "PNG64:rgba16.png"),
                       ([os.path.join(HERE, "png", "rgb.png"), "-depth", "16", "-interlace", "PNG"],
                        "PNG48:rgb16-interlaced.png"),
                       ([rgba], "JPEG:jpeg.png")):
        kind, file = name.split(":")
        subprocess.run(["/usr/bin/convert"] + args + [kind + ":" + os.path.join(HERE, "png", file)], check=True)

    with open(rgba, "rb") as f:
        data = f.read()
    put("png", "cut-half.png", data[: len(data) // 2])
    put("png", "signature-only.png", data[:8])

    def sized(width, height):
        ihdr = bytearray(data[12:29])
        ihdr[4:12] = struct.pack(">II", width, height)
        return data[:12] + bytes(ihdr) + struct.pack(">I", zlib.crc32(bytes(ihdr))) + data[33:]

    put("png", "huge.png", sized(60000, 60000))
    put("png", "lying-size.png", sized(4000, 4000))
    put("png", "zero-width.png", sized(0, 7))
    broken = bytearray(data)
    broken[data.find(b"IDAT") + 6] ^= 0x55
    put("png", "idat-crc.png", bytes(broken))
    claim_seeds()


def claim_seeds():
    """Chunks that claim far more than the file holds, which the file ends
    a few bytes into: a found palette image whose sPLT chunk claims
    1,878,982,656 bytes, and text and metadata chunks claiming 1 GiB."""
    put("png", "splt-claim.png", base64.b64decode(
        "iVBORw0KGgoAAAANSUhEUgAAAAkAAAAHAgMAAACn9Y/zAAAABHRSTlMAgP/lgADsAG//AABzUExURUJggg=="))
    with open(os.path.join(HERE, "png", "rgba.png"), "rb") as f:
        head = f.read(33)
    for kind in (b"tEXt", b"zTXt", b"iTXt", b"eXIf"):
        put("png", kind.decode().lower() + "-claim.png", head + struct.pack(">I", 1 << 30) + kind + b"Comment\0text")


if __name__ == "__main__":
    zip_seeds()
    png_seeds()
