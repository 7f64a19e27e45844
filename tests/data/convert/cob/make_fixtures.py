#!/usr/bin/env python3
"""Writes the .cob fixtures of the import tests and their table (cases.csv).

Each chunk is written as a header line and body lines; the Size field is
computed from the bytes that follow the header's text, its line break
included, for the line ends of the variant. Run from this folder.
"""

HEADER = "Caligari V00.01ALH             "
CUBE = ["0 0 0", "1 0 0", "1 1 0", "0 1 0", "0 0 1", "1 0 1", "1 1 1", "0 1 1"]
CUBE_FACES = [(0, 3, 2, 1), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)]
TETRA = ["0 0 0", "2 0 0", "0 2 0", "0 0 2"]
TETRA_FACES = [(0, 2, 1), (0, 1, 3), (1, 2, 3), (2, 0, 3)]


def chunk(tag, ident, parent, body, eol, size=None, version="0.06"):
    text = eol.join(body) + eol if body else ""
    n = len(eol) + len(text) if size is None else size
    head = "%s V%s Id %d Parent %d Size %s" % (tag, version, ident, parent, n if isinstance(n, str) else "%08d" % n)
    return head + eol + text


def group(ident, parent, name, eol):
    return chunk("Grou", ident, parent, ["Name " + name, "center 0 0 0", "x axis 1 0 0", "y axis 0 1 0",
                                         "z axis 0 0 1"], eol, version="0.01")


def polh(ident, parent, name, vertices, faces, eol, transform=None, vertex_count=None, extra=None):
    body = ["Name " + name, "center 0 0 0", "x axis 1 0 0", "y axis 0 1 0", "z axis 0 0 1"]
    rows = transform or ["1 0 0 0", "0 1 0 0", "0 0 1 0", "0 0 0 1"]
    body += ["Transform"] + rows
    body += ["World Vertices %d" % (len(vertices) if vertex_count is None else vertex_count)] + vertices
    body += ["Texture Vertices 2", "0.000000 0.000000", "1.000000 1.000000"]
    body += ["Faces %d" % len(faces)]
    for f in faces:
        body += ["Face verts %d flags 0 mat 0" % len(f), " ".join("<%d,%d>" % (c, c % 2) for c in f)]
    body += extra or []
    return chunk("PolH", ident, parent, body, eol)


def mat1(ident, parent, eol, rgb="0.8,0.4,0.2", exp="0.5", ior="1.5", texture=None):
    body = ["mat# 0", "shader: phong facet: auto32", "rgb " + rgb,
            "alpha 1 ka 0.25 ks 0.5 exp %s ior %s" % (exp, ior)]
    if texture:
        body.append("texture: " + texture)
    return chunk("Mat1", ident, parent, body, eol)


def end(eol):
    return "END  V1.00 Id 0 Parent 0 Size       0" + eol


def scene(eol):
    return (HEADER + eol + group(100, 0, "Scene", eol) + polh(101, 100, "Cube", CUBE, CUBE_FACES, eol) +
            mat1(102, 101, eol) +
            polh(103, 100, "Tetra", TETRA, TETRA_FACES, eol,
                 transform=["1 0 0 5", "0 1 0 0", "0 0 1 0", "0 0 0 1"]) + end(eol))


def write(name, text):
    with open(name, "w", newline="") as f:
        f.write(text)


cases = []


DAMAGED = " ERROR: damaged chunk in COB file!"


def case(name, text, status, meshes=0, vertices=0, triangles=0, message=""):
    """message: the one diagnostic text the import gives (without its line break)."""
    write(name, text)
    cases.append("%s,%s,%d,%d,%d,%s" % (name, status, meshes, vertices, triangles, message))


LF, CRLF, CR = "\n", "\r\n", "\r"
for suffix, eol in (("lf", LF), ("crlf", CRLF), ("cr", CR)):
    case("scene_%s.cob" % suffix, scene(eol), "ok", 2, 12, 16)
case("orphan.cob", HEADER + LF + polh(7, 0, "Alone", TETRA, TETRA_FACES, LF) + end(LF), "ok", 1, 4, 4)
case("orphan_cube.cob", HEADER + CRLF + polh(7, 0, "Cube", CUBE, CUBE_FACES, CRLF) + end(CRLF), "ok", 1, 8, 12)
case("materials.cob", HEADER + LF + group(1, 0, "G", LF) + polh(2, 1, "Tetra", TETRA, TETRA_FACES, LF) +
     mat1(3, 2, LF, exp="0.5", ior="1.0") + mat1(4, 2, LF, exp="0.0001", ior="1.5") +
     mat1(5, 2, LF, exp="3", ior="0") + end(LF), "ok", 1, 4, 4)
case("texture.cob", HEADER + LF + group(1, 0, "G", LF) + polh(2, 1, "Tetra", TETRA, TETRA_FACES, LF) +
     mat1(3, 2, LF, texture="checker.ppm") + end(LF), "ok", 1, 4, 4)
case("unknown_tag.cob", HEADER + LF + group(1, 0, "G", LF) + polh(2, 1, "Tetra", TETRA, TETRA_FACES, LF) +
     "Lght V0.01 Id 9 Parent 0 Size 00000004" + LF + "abc" + LF, "ok", 1, 4, 4,
     " ERROR: unknown token (Lght) found in COB file!")
case("unit.cob", HEADER + CRLF + group(1, 0, "G", CRLF) + polh(2, 1, "Tetra", TETRA, TETRA_FACES, CRLF) +
     chunk("Unit", 3, 2, ["Units 2"], CRLF, version="0.01") + mat1(4, 2, CRLF) + end(CRLF), "ok", 1, 4, 4)

# One fault each.
case("header_blank.cob", HEADER + " " + LF + polh(7, 0, "A", TETRA, TETRA_FACES, LF) + end(LF), "refused",
     message=" This file is not an Caligari ASCII file!!")
case("face_two_corners.cob", HEADER + LF + polh(7, 0, "A", TETRA, [(0, 1)], LF) + end(LF), "refused", message=DAMAGED)
case("face_no_corners.cob", HEADER + LF + polh(7, 0, "A", TETRA, [()], LF) + end(LF), "refused", message=DAMAGED)
case("corner_out_of_range.cob", HEADER + LF + polh(7, 0, "A", TETRA, [(0, 1, 4)], LF) + end(LF), "refused", message=DAMAGED)
case("corner_negative.cob", HEADER + LF + polh(7, 0, "A", TETRA, [(0, -1, 2)], LF) + end(LF), "refused", message=DAMAGED)
case("corners_missing.cob", HEADER + LF +
     polh(7, 0, "A", TETRA, [(0, 1, 2)], LF).replace("Face verts 3", "Face verts 5") + end(LF), "refused", message=DAMAGED)
case("size_negative.cob", HEADER + LF + group(1, 0, "G", LF) +
     chunk("PolH", 2, 1, ["Name A"], LF, size="-0000100") + end(LF), "refused", message=DAMAGED)
case("size_oversized.cob", HEADER + LF + group(1, 0, "G", LF) +
     chunk("PolH", 2, 1, ["Name A"], LF, size="99999999") + end(LF), "refused", message=DAMAGED)
case("vertices_huge.cob", HEADER + LF + polh(7, 0, "A", TETRA, TETRA_FACES, LF, vertex_count=100000000) +
     end(LF), "refused", message=DAMAGED)
case("truncated.cob", scene(LF)[:700], "refused", message=DAMAGED)
case("truncated_at_chunk.cob", HEADER + LF + polh(7, 0, "A", TETRA, TETRA_FACES, LF), "refused",
     message=" ERROR: COB file ends without END chunk!")
case("texture_name_2000.cob", HEADER + LF + polh(7, 0, "A", TETRA, TETRA_FACES, LF) +
     mat1(8, 7, LF, texture="t" * 2000 + ".ppm") + end(LF), "refused", message=DAMAGED)
case("texture_name_200.cob", HEADER + LF + polh(7, 0, "A", TETRA, TETRA_FACES, LF) +
     mat1(8, 7, LF, texture="t" * 200 + ".ppm") + end(LF), "refused", message=DAMAGED)
case("line_1100.cob", HEADER + LF + polh(7, 0, "A", TETRA, TETRA_FACES, LF, extra=["x" * 1100]) + end(LF),
     "refused", message=DAMAGED)
case("vertex_nan.cob", HEADER + LF + polh(7, 0, "A", ["0 0 0", "nan 0 0", "0 1 0"], [(0, 1, 2)], LF) + end(LF),
     "refused", message=DAMAGED)
case("vertex_short.cob", HEADER + LF + polh(7, 0, "A", ["0 0 0", "1 0", "0 1 0"], [(0, 1, 2)], LF) + end(LF),
     "refused", message=DAMAGED)
case("child_before_parent.cob", HEADER + LF + group(1, 0, "G", LF) + polh(3, 2, "A", TETRA, TETRA_FACES, LF) +
     group(2, 1, "Sub", LF) + end(LF), "refused",
     message=" ERROR: object with parent ID 2 not found!")
case("subgroup.cob", HEADER + LF + group(1, 0, "G", LF) + group(2, 1, "Sub", LF) +
     polh(3, 2, "A", TETRA, TETRA_FACES, LF) + end(LF), "ok", 1, 4, 4)
case("two_orphans.cob", HEADER + LF + polh(7, 0, "A", TETRA, TETRA_FACES, LF) +
     polh(8, 0, "B", TETRA, TETRA_FACES, LF) + end(LF), "refused",
     message=" ERROR: more than one root object found!")
case("material_on_group.cob", HEADER + LF + group(1, 0, "G", LF) + mat1(3, 1, LF) + end(LF), "refused",
     message=" ERROR: Cannot insert material into this kind of object!")
case("root_material.cob", HEADER + LF + mat1(3, 0, LF) + end(LF), "refused",
     message=" ERROR: root object not of required group type!")
case("no_root.cob", HEADER + LF + group(1, 5, "G", LF) + end(LF), "refused", message=" ERROR: no root object found!")
case("group_in_polygons.cob", HEADER + LF + group(1, 0, "G", LF) + polh(2, 1, "A", TETRA, TETRA_FACES, LF) +
     group(3, 2, "Sub", LF) + end(LF), "refused", message=" ERROR: Cannot insert BBox into this kind of object!")
case("polygons_in_polygons.cob", HEADER + LF + group(1, 0, "G", LF) + polh(2, 1, "A", TETRA, TETRA_FACES, LF) +
     polh(3, 2, "B", TETRA, TETRA_FACES, LF) + end(LF), "refused",
     message=" ERROR: Cannot insert polygons into this kind of object!")
case("synthetic_id_clash.cob", HEADER + LF + polh(7, 0, "A", TETRA, TETRA_FACES, LF) +
     polh(8, 1, "B", TETRA, TETRA_FACES, LF) + end(LF), "refused",
     message=" ERROR: object with parent ID 1 not found!")

with open("cases.csv", "w") as f:
    f.write("file,status,meshes,vertices,triangles,message\n")
    f.write("\n".join(cases) + "\n")

# The 2 x 2 texture of texture.cob: red, green, blue, white; mean 0.5 grey.
with open("checker.ppm", "wb") as f:
    f.write(b"P6\n2 2\n255\n" + bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255]))
