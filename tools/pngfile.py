# SPDX-License-Identifier: MIT
"""Writing RGBA PNGs and other generated files atomically (Python 3 standard library only),
shared by the tools that paint the game's tilesets and sprite sheets."""
import os
import struct
import zlib


def write_atomic(path, data):
    """Writes bytes to a temp file, flushes it to disk, then renames it over `path`."""
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
        f.flush()
        os.fsync(f.fileno())
    os.replace(tmp, path)


def png(path, w, h, pixels):
    """Saves `pixels` (w * h RGBA tuples, row by row from the top) as a PNG."""
    raw = b"".join(b"\0" + bytes(c for px in pixels[y * w:(y + 1) * w] for c in px) for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    write_atomic(path, data)
