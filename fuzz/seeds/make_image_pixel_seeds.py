#!/usr/bin/env python3
"""Writes the seeds of image_pixels_fuzzer into fuzz/seeds/image_pixels:
   width and height (int32, little-endian), a mode byte (0 RGBA stream,
   1 RGB stream, 2 RGBA in memory) and pixel bytes; whole pictures, cut
   ones, empty and negative sizes, and sizes far beyond the bytes given."""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "image_pixels")
os.makedirs(here, exist_ok=True)


def seed(name, width, height, mode, pixels):
    with open(os.path.join(here, name), "wb") as f:
        f.write(struct.pack("<iiB", width, height, mode) + bytes(pixels))


def picture(width, height, channels):
    return [(i * 37 + 11) % 256 for i in range(width * height * channels)]


for mode, channels in ((0, 4), (1, 3), (2, 4)):
    seed(f"2x2-mode{mode}", 2, 2, mode, picture(2, 2, channels))
    seed(f"3x5-mode{mode}", 3, 5, mode, picture(3, 5, channels))
    seed(f"1x1-mode{mode}", 1, 1, mode, picture(1, 1, channels))
    seed(f"cut-mode{mode}", 4, 4, mode, picture(4, 4, channels)[:-1])
    seed(f"empty-mode{mode}", 0, 0, mode, [])
    seed(f"negative-mode{mode}", -2, 3, mode, picture(2, 3, channels))
    seed(f"huge-mode{mode}", 46341, 46341, mode, picture(4, 4, channels))
    seed(f"large-mode{mode}", 30000, 30000, mode, picture(8, 8, channels))
