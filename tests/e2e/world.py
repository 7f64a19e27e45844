#!/usr/bin/env python3
"""Reads a chunk file (world, object or list file) of the session: records in
pre-order, byte for byte, little-endian words. Prints a dump of its objects,
their shapes and the shapes' materials, cut-outs and bumps; with a check name,
tests that the session's edits landed and prints what is wrong after a dump
of the edited object (exit 1).
Usage: world.py FILE [dump | object-editor-1 | object-editor-2 PICTURE | animation on|off REFERENCE]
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
# The animation animate_world adds: the sphere of "Crate" modelled at this
# centre at time 0, its first reference time, driven by the Move track
# "Slide".
ANIMATION, MOVE_TRACK, CLASS_VERTEX_ARRAY = 0x7F000005, 0x75000001, 0x00010000
ANIMATION_ON = 2
CRATE_MODELLED = (20.0, 30.0, 40.0)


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


def all_records(path):
    """Every record of the file in pre-order."""
    data = open(path, 'rb').read()
    out, offset = [], 8
    while offset < len(data):
        r = Record(data, offset)
        out.append(r)
        offset += r.size
    return out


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


def path_point(track, points, t):
    """The point of the track's rational path at time t: the path runs through
    its parameter range between the track's start and end times (de Boor on
    the homogeneous points)."""
    start, end = track.floats(188, 2)
    count, _, degree = words(track.bytes, 208, 3, 'i')
    knots = track.floats(248, count + degree + 1)
    t = min(max(t, start), end)
    u0 = knots[degree]
    u = (t - start) / (end - start) * (knots[count] - u0) + u0
    span = max(k for k in range(degree, count) if knots[k] <= u)
    d = [list(points[j]) for j in range(span - degree, span + 1)]
    for r in range(1, degree + 1):
        for j in range(degree, r - 1, -1):
            i = span - degree + j
            a = (u - knots[i]) / (knots[i + degree + 1 - r] - knots[i])
            d[j] = [(1 - a) * p + a * q for p, q in zip(d[j - 1], d[j])]
    return [c / d[degree][3] for c in d[degree][:3]]


def check_animation(path, state, reference_time):
    """The animation switched on or off with the given reference time, and the
    crate's sphere where it puts it: switched off at its reference time, on at
    the current time; at time t it stands at its modelled place moved by the
    track's path from time 0 to t."""
    rs = all_records(path)
    animations = [r for r in rs if r.kind == ANIMATION]
    crates = [o for o in records(path) if o.name() == 'Crate']
    if len(animations) != 1 or len(crates) != 1:
        return 'animations %d and crates %d, not one each' % (len(animations), len(crates))
    a = animations[0]
    on = words(a.bytes, 60, 1, 'i')[0] & ANIMATION_ON
    if bool(on) != (state == 'on'):
        return 'the animation is %s, not %s' % ('on' if on else 'off', state)
    current, reference = a.floats(48, 2)
    if reference != reference_time:
        return 'the reference time is %g, not %g' % (reference, reference_time)
    i = rs.index(a)
    tracks = [k for k in range(i, len(rs)) if rs[k].kind == MOVE_TRACK]
    if not tracks or rs[tracks[0] + 1].kind & 0x7FFF0000 != CLASS_VERTEX_ARRAY:
        return 'the animation holds no Move track with its path'
    track, array = rs[tracks[0]], rs[tracks[0] + 1]
    points = [array.floats(36 + 16 * j, 4) for j in range(words(array.bytes, 32, 1, 'i')[0])]
    t = current if on else reference
    at, start = path_point(track, points, t), path_point(track, points, 0)
    expected = [m + p - q for m, p, q in zip(CRATE_MODELLED, at, start)]
    ball = crates[0].children[0]
    centre = ball.floats(SHAPE_GEOMETRY, 3)
    if max(abs(c - e) for c, e in zip(centre, expected)) > 1e-3:
        return 'the crate stands at %s, not at %s (time %.2f, reference %.2f)' % (
            centre, expected, t, reference)
    print('animation %s: current %.2f reference %.2f, crate at %.3f %.3f %.3f' % ((state, current, reference) + centre))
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
    if what == 'animation':
        problem = check_animation(sys.argv[1], sys.argv[3], float(sys.argv[4]))
        if problem:
            sys.exit(problem)
        return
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
