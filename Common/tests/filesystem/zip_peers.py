#!/usr/bin/python3
"""Archives from real writers for the zip reader's tests, and their listing.

zip_peers.py make DIR      writes DIR/src (the files) and the archives
                           DIR/<name>.zip, then prints their names.
zip_peers.py list ARCHIVE  prints the central directory, one entry a line:
                           compress_type TAB file_size TAB name
"""
import io
import os
import random
import subprocess
import sys
import zipfile


def files():
    rnd = random.Random(17)
    text = "".join("line %d of a settings text, %s\n" % (i, "x" * (i % 13)) for i in range(400))
    # A terrain tile: 1201 x 1201 big-endian 16-bit heights of a smooth slope.
    tile = bytearray()
    for row in range(1201):
        for col in range(1201):
            tile += ((row * 3 + col // 7 + rnd.randrange(4)) & 0xFFFF).to_bytes(2, "big")
    return {
        "text.txt": text.encode(),
        "binary.bin": bytes(rnd.randrange(256) for _ in range(5000)),
        "empty.txt": b"",
        "sub/nested.txt": b"nested " * 50,
        "N47E011.hgt": bytes(tile),
    }


class Unseekable(io.RawIOBase):
    """A pipe-like sink: zipfile then streams, with data descriptors."""

    def __init__(self):
        self.data = bytearray()

    def writable(self):
        return True

    def write(self, b):
        self.data += b
        return len(b)


def make(out):
    src = os.path.join(out, "src")
    content = files()
    for name, data in content.items():
        path = os.path.join(src, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    names = ["text.txt", "binary.bin", "empty.txt", "sub", "N47E011.hgt"]

    def infozip(archive, args):
        subprocess.run(["zip", "-q", "-r", os.path.join(out, archive)] + args, cwd=src, check=True)

    infozip("infozip.zip", names)
    infozip("srtm.zip", ["N47E011.hgt"])
    # Written to a pipe, zip cannot go back to the header: bit 3 and a
    # signed data descriptor.
    with open(os.path.join(out, "infozip_stream.zip"), "wb") as f:
        zipper = subprocess.Popen(["zip", "-q", "-", "text.txt", "sub/nested.txt"], cwd=src, stdout=subprocess.PIPE)
        f.write(zipper.stdout.read())
        if zipper.wait() != 0:
            sys.exit("zip failed")

    with zipfile.ZipFile(os.path.join(out, "python.zip"), "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in content.items():
            z.writestr(name, data)
    sink = Unseekable()
    with zipfile.ZipFile(sink, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in content.items():
            z.writestr(name, data)
    with open(os.path.join(out, "python_stream.zip"), "wb") as f:
        f.write(sink.data)
    print("infozip.zip srtm.zip infozip_stream.zip python.zip python_stream.zip")


def listing(archive):
    with zipfile.ZipFile(archive) as z:
        for i in z.infolist():
            print("%d\t%d\t%s" % (i.compress_type, i.file_size, i.filename))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    else:
        listing(sys.argv[2])
