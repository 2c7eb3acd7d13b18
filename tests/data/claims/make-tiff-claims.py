#!/usr/bin/env python3
"""Writes the TIFF files of this folder whose tags claim a page of hundreds of
megabytes that their few bytes of data cannot fill, in codings without a largest
ratio (ZSTD, LZMA, WebP) and with subsampled colour. Run from this folder."""
import lzma
import random
import struct
import subprocess
import zlib

SHORT, LONG = 3, 4


def tiff(tags, strip):
    """A little-endian classic TIFF: header, the one strip, then the directory.
    `tags` maps tag -> (type, [values]); the strip's offset and count are added."""
    data = bytearray(b"II*\0" + b"\0\0\0\0")
    strip_at = len(data)
    data += strip
    if len(data) % 2:
        data += b"\0"
    tags = dict(tags)
    tags[273] = (LONG, [strip_at])
    tags[279] = (LONG, [len(strip)])
    extra = bytearray()
    ifd_at = len(data)
    entries = sorted(tags.items())
    extra_at = ifd_at + 2 + 12 * len(entries) + 4
    ifd = struct.pack("<H", len(entries))
    for tag, (kind, values) in entries:
        fmt = "<H" if kind == SHORT else "<I"
        packed = b"".join(struct.pack(fmt, v) for v in values)
        if len(packed) <= 4:
            field = packed.ljust(4, b"\0")
        else:
            field = struct.pack("<I", extra_at + len(extra))
            extra += packed
        ifd += struct.pack("<HHI", tag, kind, len(values)) + field
    ifd += b"\0\0\0\0"
    data[4:8] = struct.pack("<I", ifd_at)
    return bytes(data + ifd + extra)


def ycbcr(width, height, compression, strip):
    return tiff({256: (LONG, [width]), 257: (LONG, [height]), 258: (SHORT, [8, 8, 8]),
                 259: (SHORT, [compression]), 262: (SHORT, [6]), 277: (SHORT, [3]),
                 278: (LONG, [height]), 530: (SHORT, [2, 2])}, strip)


def rgb(width, height, compression, strip):
    return tiff({256: (LONG, [width]), 257: (LONG, [height]), 258: (SHORT, [8, 8, 8]),
                 259: (SHORT, [compression]), 262: (SHORT, [2]), 277: (SHORT, [3]),
                 278: (LONG, [height])}, strip)


class Bits:
    """VP8L's bit order: least significant bit first."""
    def __init__(self):
        self.value, self.count = 0, 0

    def put(self, value, n):
        self.value |= (value & ((1 << n) - 1)) << self.count
        self.count += n

    def bytes(self):
        return self.value.to_bytes((self.count + 7) // 8, "little")


def riff(chunk, payload):
    body = chunk + struct.pack("<I", len(payload)) + payload
    if len(payload) % 2:
        body += b"\0"
    return b"RIFF" + struct.pack("<I", 4 + len(body)) + b"WEBP" + body


def vp8l_one_bit_green(width, height, pixel_bytes):
    """A lossless bitstream whose green takes one bit a pixel (0 or 255) and every
    other channel none, followed by `pixel_bytes` random bytes of pixels."""
    b = Bits()
    b.put(0x2F, 8)
    b.put(width - 1, 14)
    b.put(height - 1, 14)
    b.put(0, 1)  # no alpha
    b.put(0, 3)  # version
    b.put(0, 1)  # no transform
    b.put(0, 1)  # no colour cache
    b.put(0, 1)  # no meta codes
    b.put(1, 1); b.put(1, 1); b.put(1, 1); b.put(0, 8); b.put(255, 8)  # green: 0, 255
    for _ in range(2):  # red, blue: always 0
        b.put(1, 1); b.put(0, 1); b.put(0, 1); b.put(0, 1)
    b.put(1, 1); b.put(0, 1); b.put(1, 1); b.put(255, 8)  # alpha: always 255
    b.put(1, 1); b.put(0, 1); b.put(0, 1); b.put(0, 1)  # distance
    rng = random.Random(7)
    return riff(b"VP8L", b.bytes() + bytes(rng.randrange(256) for _ in range(pixel_bytes)))


def vp8_key_frame(width, height, partition, payload):
    """A lossy key frame header stating a first partition of `partition` bytes."""
    tag = 0 | (0 << 1) | (1 << 4) | (partition << 5)
    head = struct.pack("<I", tag)[:3] + b"\x9d\x01\x2a" + struct.pack("<HH", width, height)
    return riff(b"VP8 ", head + payload)


def zstd(raw):
    return subprocess.run(["zstd", "-19", "-q", "-c"], input=raw, capture_output=True,
                          check=True).stdout


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


# 16384 x 16384 at 2 x 2: 402 MB of blocks claimed, 64 KiB of them stored.
blocks = bytes(65536)
write("tiff-ycbcr-zstd-16384-402mb.tif", ycbcr(16384, 16384, 50000, zstd(blocks)))
write("tiff-ycbcr-lzma-16384-402mb.tif", ycbcr(16384, 16384, 34925, lzma.compress(blocks)))
write("tiff-ycbcr-deflate-16384-402mb.tif", ycbcr(16384, 16384, 8, zlib.compress(blocks, 9)))
# 16383 x 16383 RGB, WebP's largest strip, its first partition cut: 805 MB claimed.
write("tiff-webp-lossy-16383-805mb.tif",
      rgb(16383, 16383, 50001, vp8_key_frame(16383, 16383, 20, bytes(64))))
# The lossless decoder holds a strip's pixels while it decodes (its references
# reach back over the whole strip): 9600 x 9600, 369 MB of them, 276 MB claimed;
# libtiff's codec would take the strip's 276 MB besides.
write("tiff-webp-lossless-9600-276mb.tif",
      rgb(9600, 9600, 50001, vp8l_one_bit_green(9600, 9600, 65536)))
