#!/usr/bin/env python3
"""The rebuild as one would write it by hand, for the benchmarks: a set of
the names seen instead of a scan, the same progress text and the same
archive as tarvelin writes. Standard library only.

    rebuild.py <inwad> <outwad>
"""
import struct
import sys


def canonical(name):
    return name.split(b"\0", 1)[0].ljust(16, b"\0")


def hunk(source, offset, size):
    source.seek(offset)
    data = source.read(size)
    return data + bytes(size - len(data))


def main(inwad, outwad):
    out = sys.stdout
    out.write("TARVELIN v1.0\nRebuilds WAD2 archives without invalid or duplicate entries.\n\n")
    with open(inwad, "rb") as source, open(outwad, "wb") as destination:
        magic, count, dir_offset = struct.unpack("<4sII", source.read(12))
        source.seek(dir_offset)
        table = source.read(32 * count).ljust(32 * count, b"\0")
        destination.write(struct.pack("<4sII", magic, 0, 0))
        out.write("Processing:\n")
        seen, kept, position = set(), [], 12
        for i in range(count):
            entry = table[32 * i : 32 * i + 32]
            offset, size = struct.unpack_from("<II", entry)
            name = canonical(entry[16:])
            if name[0] == 0:
                mark = "$"
            elif name in seen:
                mark = "#"
            else:
                mark = "."
                seen.add(name)
                kept.append(struct.pack("<I", position) + entry[4:16] + name)
                destination.write(hunk(source, offset, size))
                position += size
            out.write(mark)
            out.flush()
        destination.write(b"".join(kept))
        destination.seek(0)
        destination.write(struct.pack("<4sII", magic, len(kept), position))
    out.write("\nFinished (Successful)\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
