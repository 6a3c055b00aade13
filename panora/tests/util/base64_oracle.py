#!/usr/bin/python3
"""Random buffers of many lengths with Python's Base64 texts of them: per
buffer three lines, "H:" and its bytes in hexadecimal, "E:" and
base64.b64encode, "L:" and base64.encodebytes (lines of 76 characters) with
each line feed written as "|"."""
import base64
import random

generator = random.Random(1321)
lengths = list(range(0, 80)) + [128, 255, 256, 1000, 4097]
for n in lengths:
    data = bytes(generator.getrandbits(8) for _ in range(n))
    print("H:" + data.hex())
    print("E:" + base64.b64encode(data).decode())
    print("L:" + base64.encodebytes(data).decode().replace("\n", "|"))
