#!/usr/bin/python3
"""PNG files from real writers for the PNG reader's tests.

png_peers.py make DIR writes DIR/<name>.png made by Pillow and by
ImageMagick, and for each one DIR/<name>.rgba: the pixels as Pillow's RGBA
conversion gives them. It prints one line per file:
name width height colour_type bit_depth interlace (from the file's IHDR).
"""
import os
import struct
import subprocess
import sys

from PIL import Image

W, H = 37, 23  # odd sizes: rows are packed without gaps


def pattern(mode, pixel):
    im = Image.new(mode, (W, H))
    im.putdata([pixel(x, y) for y in range(H) for x in range(W)])
    return im


def palette_image(colours):
    im = pattern("P", lambda x, y: (x * 3 + y * 5) % colours)
    palette = []
    for i in range(colours):
        palette += [(i * 37) % 256, (i * 91 + 40) % 256, (255 - i * 13) % 256]
    im.putpalette(palette)
    return im


def make(out):
    def save(name, im, **options):
        im.save(os.path.join(out, name + ".png"), **options)

    save("rgb8", pattern("RGB", lambda x, y: (x * 7 % 256, y * 11 % 256, (x * y) % 256)))
    save("rgba8", pattern("RGBA", lambda x, y: (x * 7 % 256, y * 11 % 256, (x + y) % 256, (x * 13 + y * 3) % 256)))
    # Entry 0 transparent, 1 and 3 partly, 2 opaque.
    save("palette_trns", palette_image(16), transparency=bytes([0, 128, 255, 60] + [255] * 12))
    save("palette8", palette_image(200))
    save("palette1", palette_image(2), bits=1)
    save("palette4", palette_image(16), bits=4)
    save("grey8", pattern("L", lambda x, y: (x * y) % 256))
    save("grey_alpha8", pattern("LA", lambda x, y: ((x * y) % 256, x * 6)))

    def magick(args, name):
        subprocess.run(["/usr/bin/convert"] + args + [name.split(":")[0] + ":" + os.path.join(out, name.split(":")[1])],
                       check=True)

    src = lambda n: os.path.join(out, n + ".png")
    magick([src("rgba8"), "-interlace", "PNG"], "PNG32:rgba8_interlaced.png")
    magick([src("rgb8"), "-interlace", "PNG"], "PNG24:rgb8_interlaced.png")
    magick([src("palette_trns"), "-interlace", "PNG"], "PNG8:palette_interlaced.png")
    # Genuine 16-bit samples, whose low bytes differ from their high bytes.
    magick(["-size", "%dx%d" % (W, H), "gradient:#102030-#f0e0d0", "-depth", "16"], "PNG48:rgb16.png")
    magick(["-size", "%dx%d" % (W, H), "gradient:rgba(250,10,20,0.15)-rgba(5,200,255,0.85)", "-depth", "16"],
           "PNG64:rgba16.png")
    magick(["-size", "%dx%d" % (W, H), "gradient:rgba(250,10,20,0.15)-rgba(5,200,255,0.85)", "-depth", "16",
            "-interlace", "PNG"], "PNG64:rgba16_interlaced.png")
    magick(["-size", "%dx%d" % (W, H), "gradient:white-black", "-depth", "16"], "PNG:grey16.png")

    for name in sorted(os.listdir(out)):
        if not name.endswith(".png"):
            continue
        path = os.path.join(out, name)
        with open(path, "rb") as f:
            head = f.read(33)
        width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", head[16:29])
        with Image.open(path) as im:
            rgba = im.convert("RGBA")
            with open(path[:-4] + ".rgba", "wb") as f:
                f.write(rgba.tobytes())
        print(name[:-4], width, height, colour, depth, interlace)


if __name__ == "__main__":
    make(sys.argv[2])
