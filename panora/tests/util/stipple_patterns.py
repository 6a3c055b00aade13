#!/usr/bin/python3
"""Writes the 60 built-in fill patterns, one line of 256 hexadecimal digits
each, from the family rules: row r (0 = bottom) as a 32-bit word whose top
byte is the row's first byte; rotl moves bits towards the top."""

MASK = 0xFFFFFFFF


def rotl(word, k):
    k %= 32
    return ((word << k) | (word >> (32 - k))) & MASK


def rotr(word, k):
    k %= 32
    return ((word >> k) | (word << (32 - k))) & MASK


def rows(index):
    """The 32 row words of one pattern."""
    if index == 0:
        return [MASK] * 32
    if 1 <= index <= 5:
        side = [1, 2, 4, 8, 16][index - 1]
        a = [0x55555555, 0xCCCCCCCC, 0xF0F0F0F0, 0xFF00FF00, 0xFFFF0000][index - 1]
        return [a if (r // side) % 2 == 0 else a ^ MASK for r in range(32)]
    if 6 <= index <= 9:
        period, a = [(2, 0xAAAAAAAA), (4, 0x88888888), (8, 0x80808080), (16, 0x80008000)][index - 6]
        return [a if r % period == 0 else 0 for r in range(32)]
    if 10 <= index <= 13:
        cell, a = [(4, 0x88888888), (8, 0x80808080), (16, 0x80008000), (32, 0x80000000)][index - 10]
        return [MASK if r % cell == 0 else a for r in range(32)]
    if 14 <= index <= 20:
        a = [0x11111111, 0x01010101, 0xC1C1C1C1, 0x00010001, 0xC001C001, 0x00000001, 0x80000003][index - 14]
        return [rotl(a, r) for r in range(32)]
    if 21 <= index <= 27:
        a = [0x88888888, 0x80808080, 0x83838383, 0x80008000, 0x80038003, 0x80000000, 0xC0000001][index - 21]
        return [rotr(a, r) for r in range(32)]
    if 28 <= index <= 32:
        a, b = [(0x80808080, 0x80808080), (0x80008000, 0x80008000), (0xC001C001, 0xC001C001),
                (0x00000001, 0x80000000), (0x80000003, 0xC0000001)][index - 28]
        return [rotl(a, r) | rotr(b, r) for r in range(32)]
    pairs = [(2, 1), (4, 1), (4, 2), (8, 1), (8, 4), (16, 1), (16, 8), (32, 1), (32, 16)]
    if 33 <= index <= 41:
        period, width = pairs[index - 33]
        return [MASK if r % period < width else 0 for r in range(32)]
    if 42 <= index <= 50:
        a = [0xAAAAAAAA, 0x88888888, 0xCCCCCCCC, 0x80808080, 0xF0F0F0F0,
             0x80008000, 0xFF00FF00, 0x80000000, 0xFFFF0000][index - 42]
        return [a] * 32
    if index == 51:
        return [[0x81818181, 0x42424242, 0x24242424, 0x18181818][r % 4] for r in range(32)]
    if index == 52:
        cycle = [0x88, 0x44, 0x22, 0x11, 0x11, 0x22, 0x44, 0x88]
        return [cycle[r % 8] * 0x01010101 for r in range(32)]
    if index == 53:
        cycle = [0xF0F0F0F0, 0x90909090, 0x90909090, 0xF0F0F0F0, 0, 0, 0, 0]
        return [cycle[r % 8] for r in range(32)]
    if index == 54:
        return [0xF0F0F0F0 if r % 8 < 4 else 0 for r in range(32)]
    if index == 55:
        return [rotl(0x0000000F, 4 * r) for r in range(32)]
    if index == 56:
        return [rotr(0xF0000000, 4 * r) for r in range(32)]
    if index == 57:
        return [rotr(0x80808080, r // 4) for r in range(32)]
    if index == 58:
        return [rotl(0x01010101, r // 4) for r in range(32)]
    diamond = [0x18001800, 0x24002400, 0x42004200, 0x81008100,
               0x81008100, 0x42004200, 0x24002400, 0x18001800] + [0] * 8
    return [diamond[r % 16] for r in range(32)]


for i in range(60):
    print(b"".join(word.to_bytes(4, "big") for word in rows(i)).hex())
