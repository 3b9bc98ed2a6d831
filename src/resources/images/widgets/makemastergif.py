#!/usr/bin/env python3
"""Writes master/master.gif: a 20 x 20 animation of three white level bars on the live badge's
red, four frames looping. The project's own drawing; run it from this folder."""

import struct

W = H = 20
RED = (0xEA, 0x4C, 0x59)
WHITE = (0xFF, 0xFF, 0xFF)
LEVELS = [(6, 12, 9), (10, 7, 13), (14, 10, 6), (8, 14, 11)]


def frame(levels):
    pixels = [0] * (W * H)
    for i, level in enumerate(levels):
        x0 = 4 + i * 5
        for x in range(x0, x0 + 3):
            for y in range(H - 3 - level, H - 3):
                pixels[y * W + x] = 1
    return pixels


def lzw_literal(pixels, min_code_size=2):
    """Every pixel as its own code, with a clear code often enough that the code width never
    grows: valid LZW that any decoder reads."""
    clear = 1 << min_code_size
    end = clear + 1
    width = min_code_size + 1
    codes = [clear]
    run = 0
    for p in pixels:
        codes.append(p)
        run += 1
        if run == (1 << width) - clear - 3:
            codes.append(clear)
            run = 0
    codes.append(end)
    bits = 0
    nbits = 0
    out = bytearray()
    for c in codes:
        bits |= c << nbits
        nbits += width
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits & 0xFF)
    blocks = bytearray()
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        blocks.append(len(chunk))
        blocks += chunk
    blocks.append(0)
    return bytes([min_code_size]) + bytes(blocks)


def main():
    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", W, H, 0xF1, 0, 0)  # global table of 4 colours
    for colour in (RED, WHITE, RED, RED):
        data += bytes(colour)
    data += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for levels in LEVELS:
        data += b"\x21\xF9\x04\x00" + struct.pack("<H", 15) + b"\x00\x00"  # 150 ms
        data += b"\x2C" + struct.pack("<HHHHB", 0, 0, W, H, 0)
        data += lzw_literal(frame(levels))
    data += b"\x3B"
    with open("master/master.gif", "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
