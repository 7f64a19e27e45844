#!/usr/bin/env python3
"""Reads a chunk file (world, object or list file) of the session: records in
pre-order, byte for byte, little-endian words. Prints a dump of its objects,
their shapes and the shapes' materials, cut-outs and bumps; with a check name,
tests that the session's edits landed and prints what is wrong after a dump
of the edited object (exit 1).
Usage: world.py FILE [dump | object-editor-1 | object-editor-2]
       world.py --bumps FILE   writes a bump list file of one Noise Bump."""
import math
import struct
import sys

ROOT = 0x7FFFFFFF
CLASS_OBJECT, CLASS_SHAPE, CLASS_BUMP = 0x60000000, 0x50000000, 0x28000000
SHAPES = {1: 'Area', 2: 'Sphere', 3: 'Cylinder', 4: 'Cone', 5: 'Ellipsoid', 6: 'Box', 7: 'Torus',
          8: 'Triangles', 10: 'Disk'}
TEXTURE = 0x40000002
RECTANGLE = 0x30000001
COMBINATION = 0xC000  # or, and, not, and-not in the kind of a cut-out
NOISE_BUMP = 0x28000001
# Offsets in the records: the shape's geometry starts behind the common part.
SHAPE_GEOMETRY = 112
SOLID_BASE = SHAPE_GEOMETRY + 36
TEXTURE_NAME = 72
# The bump the session loads onto a shape: stretching and size.
BUMP_VALUES = (3.0, 4.0, 5.0, 1.5)


def words(data, offset, n, fmt='f'):
    return struct.unpack_from('<%d%s' % (n, fmt), data, offset)


class Record:
    def __init__(self, data, offset):
        self.kind, self.size, self.text = words(data, offset + 8, 3, 'i')
        self.bytes = data[offset:offset + self.size]
        self.children = []

    def floats(self, offset, n):
        return words(self.bytes, offset, n)

    def text_at(self, offset):
        return self.bytes[offset:].split(b'\0', 1)[0].decode('latin-1')

    def name(self):
        return self.text_at(self.text) if self.text else ''


def records(path):
    """The records of the file with objects holding their shapes and shapes
    their child records, as the pre-order puts them."""
    data = open(path, 'rb').read()
    if data[:4] != b'RDNZ' or struct.unpack_from('<I', data, 4)[0] != len(data) - 8:
        sys.exit('%s: not a chunk file' % path)
    objects, shape, offset = [], None, 8
    while offset < len(data):
        r = Record(data, offset)
        if r.size < 24 or offset + r.size > len(data):
            sys.exit('%s: damaged record at %d' % (path, offset))
        offset += r.size
        if r.kind == ROOT:
            continue
        c = r.kind & 0x7F000000
        if c == CLASS_OBJECT:
            objects.append(r)
        elif c == CLASS_SHAPE and objects:
            shape = r
            objects[-1].children.append(r)
        elif shape is not None:
            shape.children.append(r)
    return objects


def shape_name(s):
    return SHAPES.get(s.kind & 0xFFFF, 'shape %#x' % s.kind)


def describe(s):
    n = s.kind & 0xFFFF
    if n == 2:
        return 'centre %.2f %.2f %.2f radius %.2f %.2f %.2f' % s.floats(SHAPE_GEOMETRY, 6)
    if n in (1, 10):
        return 'base %.2f %.2f %.2f d1 %.2f %.2f %.2f d2 %.2f %.2f %.2f' % s.floats(SHAPE_GEOMETRY, 9)
    if 3 <= n <= 7:
        return 'base %.2f %.2f %.2f d1 %.2f %.2f %.2f d2 %.2f %.2f %.2f d3 %.2f %.2f %.2f' % s.floats(SOLID_BASE, 12)
    return ''


def dump(objects):
    for o in objects:
        print('object %r' % o.name())
        for s in o.children:
            print('  %s %s' % (shape_name(s), describe(s)))
            for c in s.children:
                extra = ''
                if c.kind == TEXTURE:
                    extra = repr(c.text_at(TEXTURE_NAME))
                elif c.kind & ~COMBINATION == RECTANGLE:
                    extra = '%.2f %.2f %.2f %.2f flags %d' % (c.floats(24, 4) + words(c.bytes, 40, 1, 'i'))
                elif c.kind == NOISE_BUMP:
                    extra = '%.2f %.2f %.2f size %.2f' % c.floats(24, 4)
                print('    %#x %s' % (c.kind, extra))


def length(v):
    return math.sqrt(sum(x * x for x in v))


def edited(objects):
    """The object the Object editor worked on: the first with a Spline-Ring."""
    for o in objects:
        if any(s.kind & 0xFFFF == 0xF for s in o.children):
            return o
    return None


def check_object_editor_1(o):
    """The radius handle dragged out, the sphere mirrored (Undo, Redo) and
    copied twice by (40, 0, 0): three spheres with one reversed long radius."""
    spheres = [s for s in o.children if s.kind & 0xFFFF == 2]
    long = [s for s in spheres if length(s.floats(SHAPE_GEOMETRY + 12, 3)) > 60]
    if len(long) != 3:
        return 'spheres with the dragged radius: %d, not 3 (the drag, or the copies, did not land)' % len(long)
    radii = {s.floats(SHAPE_GEOMETRY + 12, 3) for s in long}
    if len(radii) != 1 or next(iter(radii))[0] >= 0:
        return 'the dragged radius is not reversed alike in the three spheres (mirror or redo): %s' % radii
    centres = [s.floats(SHAPE_GEOMETRY, 3) for s in long]
    for k in (1, 2):
        step = [b - a for a, b in zip(centres[0], centres[k])]
        if max(abs(d - e) for d, e in zip(step, (40.0 * k, 0, 0))) > 1e-3:
            return 'copy %d is not %d along x from the mirrored sphere: %s' % (k, 40 * k, step)
    return None


def check_object_editor_2(o, picture):
    """The box: direction 3 typed to 77.5, a texture of the picture, a cut-out
    rectangle and the loaded bump; the area extruded into a second box."""
    boxes = [s for s in o.children if s.kind & 0xFFFF == 6]
    if any(s.kind & 0xFFFF == 1 for s in o.children) or len(boxes) != 2:
        return 'the area was not extruded into a box: %s' % [shape_name(s) for s in o.children]
    box = boxes[0]
    d3 = length(box.floats(SOLID_BASE + 36, 3))
    if abs(d3 - 77.5) > 1e-3:
        return 'the box\'s direction 3 is %.3f long, not the typed 77.5' % d3
    textures = [c.text_at(TEXTURE_NAME) for c in box.children if c.kind == TEXTURE]
    if not textures or not textures[0].endswith(picture):
        return 'the box has no texture of %s: %s' % (picture, textures)
    rectangles = [c.floats(24, 4) for c in box.children if c.kind & ~COMBINATION == RECTANGLE]
    if len(rectangles) != 1 or abs(rectangles[0][0] + 0.4) > 1e-6:
        return 'the box has no cut-out from x -0.4 (-20 of its 50): %s' % rectangles
    bumps = [c.floats(24, 4) for c in box.children if c.kind == NOISE_BUMP]
    if bumps != [BUMP_VALUES]:
        return 'the box does not hold the loaded bump: %s' % bumps
    return None


def write_bumps(path):
    root = struct.pack('<9i', 0, 0, ROOT, 36, 0, CLASS_BUMP, 0, 0, 0)
    bump = struct.pack('<6i4f', 0, 0, NOISE_BUMP, 40, 0, 0, *BUMP_VALUES)
    data = root + bump
    open(path, 'wb').write(b'RDNZ' + struct.pack('<I', len(data)) + data)


def main():
    if sys.argv[1] == '--bumps':
        write_bumps(sys.argv[2])
        return
    objects = records(sys.argv[1])
    what = sys.argv[2] if len(sys.argv) > 2 else 'dump'
    if what == 'dump':
        dump(objects)
        return
    o = edited(objects)
    if o is None:
        sys.exit('no object holds the shapes of the Object editor')
    problem = check_object_editor_1(o) if what == 'object-editor-1' else check_object_editor_2(o, sys.argv[3])
    if problem:
        # What the edited object holds, to see what went wrong.
        dump([o])
        sys.exit(problem)


if __name__ == '__main__':
    main()
