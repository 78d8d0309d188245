#!/usr/bin/env python3
"""Writes resources/UserPresets.png, the picture of the preset browser's USER folder.

A white smiling face on a transparent ground, 480 x 480 RGBA: a ring, two round eyes and a smile
with round ends. Every shape is drawn from its distance field, so that edges are smooth without
supersampling. Standard library only (zlib and struct write the PNG); the output is the same on
every run.
"""

import math
import os
import struct
import zlib

SIZE = 480
CENTRE = SIZE / 2
RING_RADIUS = 200.0
RING_WIDTH = 22.0
EYE_RADIUS = 26.0
EYES = ((CENTRE - 72.0, CENTRE - 52.0), (CENTRE + 72.0, CENTRE - 52.0))
SMILE_CENTRE = (CENTRE, CENTRE + 10.0)
SMILE_RADIUS = 112.0
SMILE_WIDTH = 24.0
SMILE_FROM = math.radians(25.0)  # angles below the centre, image y pointing down
SMILE_TO = math.radians(155.0)


def smile_distance(x, y):
    dx, dy = x - SMILE_CENTRE[0], y - SMILE_CENTRE[1]
    angle = math.atan2(dy, dx)
    if SMILE_FROM <= angle <= SMILE_TO:
        return abs(math.hypot(dx, dy) - SMILE_RADIUS) - SMILE_WIDTH / 2
    ends = [(SMILE_CENTRE[0] + SMILE_RADIUS * math.cos(a), SMILE_CENTRE[1] + SMILE_RADIUS * math.sin(a))
            for a in (SMILE_FROM, SMILE_TO)]
    return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - SMILE_WIDTH / 2


def distance(x, y):
    ring = abs(math.hypot(x - CENTRE, y - CENTRE) - RING_RADIUS) - RING_WIDTH / 2
    eyes = min(math.hypot(x - ex, y - ey) - EYE_RADIUS for ex, ey in EYES)
    return min(ring, eyes, smile_distance(x, y))


def chunk(kind, data):
    body = kind + data
    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)


def main():
    rows = bytearray()
    for j in range(SIZE):
        rows.append(0)  # filter: none
        for i in range(SIZE):
            coverage = min(max(0.5 - distance(i + 0.5, j + 0.5), 0.0), 1.0)
            rows += bytes((255, 255, 255, round(coverage * 255)))

    png = b'\x89PNG\r\n\x1a\n'
    png += chunk(b'IHDR', struct.pack('>IIBBBBB', SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(bytes(rows), 9))
    png += chunk(b'IEND', b'')

    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'UserPresets.png')
    with open(os.path.normpath(path), 'wb') as out:
        out.write(png)


if __name__ == '__main__':
    main()
