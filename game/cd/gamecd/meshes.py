"""Meshes in their archive form, model sets and motion sets (the drawing
data's box and two-part character, and its motion), and collision models
(16-byte faces with their planes and vertex-to-face table).

A mesh is a 64-byte header (offsets from the mesh), the vertices right behind
it, normals and polygons.  A quad's corners are listed so that (p1 - p0) x
(p2 - p0) points out of the solid: facing the viewer it gives a negative
screen area, which the renderers draw."""
import struct

MODEL_PAGE = 8                      # the models' texture page
MODEL_PALETTE = (448 + 9) << 6      # and its colour table, row 9


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def box_faces(x0, y0, z0, x1, y1, z1):
    """The six faces of a box as (corners, outward normal), corners in Z
    order with the outward rule above."""
    faces = []
    for axis in range(3):
        for side, value in ((-1, (x0, y0, z0)[axis]), (1, (x1, y1, z1)[axis])):
            u_axis, v_axis = [a for a in range(3) if a != axis]
            lo = (x0, y0, z0)
            hi = (x1, y1, z1)
            corners = []
            for v in (lo[v_axis], hi[v_axis]):
                for u in (lo[u_axis], hi[u_axis]):
                    p = [0, 0, 0]
                    p[axis], p[u_axis], p[v_axis] = value, u, v
                    corners.append(tuple(p))
            normal = [0, 0, 0]
            normal[axis] = side * 4096
            p0, p1, p2, p3 = corners
            # Z order p0 p1 / p2 p3 spans u then v; choose the order whose
            # first triangle turns outward.
            quad = [p0, p2, p1, p3]
            c = cross(tuple(q - p for q, p in zip(quad[1], quad[0])), tuple(q - p for q, p in zip(quad[2], quad[0])))
            if sum(a * b for a, b in zip(c, normal)) < 0:
                quad = [p0, p1, p2, p3]
            c = cross(tuple(q - p for q, p in zip(quad[1], quad[0])), tuple(q - p for q, p in zip(quad[2], quad[0])))
            assert sum(a * b for a, b in zip(c, normal)) > 0
            faces.append((quad, tuple(normal)))
    return faces


def mesh(faces, group, palette=MODEL_PALETTE):
    """A mesh of quads of one group (5 flat, 7 smooth), each textured with
    the 32 x 32 square of the model texture."""
    vertices, normals, polygons = [], [], b''
    for quad, normal in faces:
        indexes = []
        for p in quad:
            if p not in vertices:
                vertices.append(p)
            indexes.append(vertices.index(p))
        if normal not in normals:
            normals.append(normal)
        n = normals.index(normal)
        polygons += bytes(indexes) + bytes([n] * 4) + bytes([0, 0, 0, 31, 31, 0, 31, 31])
    padded = lambda items: items + [(0, 0, 0)] * (-len(items) % 3)
    vertex_bytes = b''.join(struct.pack('<4h', *v, 0) for v in padded(vertices))
    normal_bytes = b''.join(struct.pack('<4h', *v, 0) for v in padded(normals))
    counts = [0] * 8
    counts[group] = len(faces)
    normals_at = 0x40 + len(vertex_bytes)
    polygons_at = normals_at + len(normal_bytes)
    header = struct.pack('<HHHHHHHH8HI5I4xI', 0, 0, 0, 0, len(vertices), len(normals), palette, 0, *counts,
                         0, normals_at, polygons_at, polygons_at, 0, 0, 0)
    assert len(header) == 0x40
    return header + vertex_bytes + normal_bytes + polygons


def model_set(meshes, render_word):
    """u32 n, n mesh offsets (from the end of the descriptor words), n
    descriptor words (the render word: page byte at bits 16-23), meshes."""
    offsets, at = [], 0
    for m in meshes:
        offsets.append(at)
        at += len(m)
    return (struct.pack('<I', len(meshes)) + struct.pack('<%dI' % len(meshes), *offsets) +
            struct.pack('<%dI' % len(meshes), *[render_word] * len(meshes)) + b''.join(meshes))

BOX = box_faces(-40, -80, -40, 40, 0, 40)
BODY = box_faces(-20, -60, -10, 20, 0, 10)    # part 0 at joint 0
HEAD = box_faces(-12, -24, -12, 12, 0, 12)    # part 1 at joint 1, on top of the body
MOTION_FRAMES = 8


def motion_set(count=1, frame_count=MOTION_FRAMES):
    """`count` copies of one motion: two joints, two parts, `frame_count`
    frames (eight unless given).
    Joint 0 swings the body about y, joint 1 carries the head 60 units up
    and nods it."""
    records = []
    for f in range(frame_count):
        records.append(struct.pack('<8h', 0, (f * 64) - 224, 0, 0, 0, 0, 0, 4096))
    for f in range(frame_count):
        records.append(struct.pack('<8h', (f % 4) * 48 - 72, 0, 0, 0, 0, -60, 0, 4096))
    joints = b''.join(records)
    parts = struct.pack('<2H', 0, 1)
    frames = b''.join(struct.pack('<2H', f, frame_count + f) for f in range(frame_count))
    header_size = 0x40
    joints_at = header_size
    parts_at = joints_at + len(joints)
    frames_at = parts_at + len(parts)
    header = struct.pack('<I14xHHH8x', 0, 2, 2, frame_count)
    header += struct.pack('<8I', joints_at, parts_at, frames_at, 0, 0, 0, 0, 0)
    assert len(header) == header_size
    record = header + joints + parts + frames
    return (struct.pack('<I', count) + struct.pack('<%dI' % count, *[i * len(record) for i in range(count)]) +
            record * count)


FACE_QUAD, FACE_BLOCKING = 0x0001, 0x0800


def collision_model(faces, layer=0):
    """A model of 16-byte collision faces: planes at 0x24, faces at 0x28,
    the vertex-to-face table at 0x30, vertices behind the header."""
    vertices = []
    records = []
    for corners, flags, *exit_byte in faces:
        indexes = []
        for (x, y, z) in corners:
            v = (x, -y, z)
            if v not in vertices:
                vertices.append(v)
            indexes.append(vertices.index(v))
        records.append((indexes, flags | FACE_QUAD, exit_byte[0] if exit_byte else 0))
    planes = b''
    for indexes, _, _ in records:
        v0, v1, v2 = (vertices[i] for i in indexes[:3])
        n = cross(tuple(b - a for a, b in zip(v0, v1)), tuple(b - a for a, b in zip(v0, v2)))
        scale = max(1, max(abs(c) for c in n) // 4096 + 1)
        planes += struct.pack('<4h', *(c // scale if c >= 0 else -((-c) // scale) for c in n), 0)
    vertex_bytes = b''.join(struct.pack('<4h', *v, 0) for v in vertices + [(0, 0, 0)] * (-len(vertices) % 3))
    face_bytes = b''.join(struct.pack('<4HHHHBB', *(indexes + [0] * (4 - len(indexes))), i, 0, flags, layer, exit_byte)
                          for i, (indexes, flags, exit_byte) in enumerate(records))
    planes_at = 0x40 + len(vertex_bytes)
    faces_at = planes_at + len(planes)
    table_at = faces_at + len(face_bytes)
    lists_at = table_at + 4 * len(vertices)
    lists, offsets = b'', []
    for v in range(len(vertices)):
        offsets.append(lists_at + len(lists))
        users = [i for i, (indexes, _, _) in enumerate(records) if v in indexes]
        lists += struct.pack('<%dh' % (len(users) + 1), *users, -1)
    lists += bytes(-len(lists) % 4)
    header = struct.pack('<HHHHHHHH8HI5I4xI', len(vertices), 0, len(records), 0, len(vertices), 0, 0, 0,
                         *([0] * 8), 0, planes_at, faces_at, 0, table_at, 0, 0)
    assert len(header) == 0x40
    return header + vertex_bytes + planes + face_bytes + struct.pack('<%dI' % len(offsets), *offsets) + lists


def with_face_list(model, faces):
    """The model with a list at 0x38 of two entries, the second a -1-ended
    list of s16 face numbers (the solid faces of a map object's model)."""
    at = len(model)
    numbers = struct.pack('<%dh' % (len(faces) + 1), *faces, -1)
    numbers += bytes(-len(numbers) % 4)
    list_at = at + len(numbers)
    model = bytearray(model + numbers + struct.pack('<3I', 0, at, 0xFFFFFFFF))
    struct.pack_into('<I', model, 0x38, list_at)
    return bytes(model)


def box_collision_faces(hx, hz, t):
    """A box standing on its origin (object units, y up), 2hx by 2hz across
    and t high, each face in perimeter order with its normal (V1 - V0) x
    (V2 - V0) in mesh coordinates (y down) pointing out of the box."""
    quads = [
        [(-hx, t, -hz), (hx, t, -hz), (hx, t, hz), (-hx, t, hz)],      # top
        [(-hx, 0, -hz), (hx, 0, -hz), (hx, 0, hz), (-hx, 0, hz)],      # bottom
        [(hx, 0, -hz), (hx, t, -hz), (hx, t, hz), (hx, 0, hz)],        # east
        [(-hx, 0, -hz), (-hx, t, -hz), (-hx, t, hz), (-hx, 0, hz)],    # west
        [(-hx, 0, hz), (-hx, t, hz), (hx, t, hz), (hx, 0, hz)],        # north
        [(-hx, 0, -hz), (-hx, t, -hz), (hx, t, -hz), (hx, 0, -hz)],    # south
    ]
    faces = []
    for quad in quads:
        m = [(x, -y, z) for x, y, z in quad]
        centre = [sum(c) / 4 for c in zip(*m)]
        n = cross(tuple(b - a for a, b in zip(m[0], m[1])), tuple(b - a for a, b in zip(m[0], m[2])))
        outward = sum(a * (c - d) for a, c, d in zip(n, centre, (0, -t / 2, 0)))
        if outward < 0:
            quad = list(reversed(quad))
        faces.append((quad, 0))
    return faces
