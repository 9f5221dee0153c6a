#!/usr/bin/env python3
"""Builds the default aircraft's meshes (assets/models/utility/*.gltf) from a few section curves.

The meshes are drawn in the prefab's own frame (metres; x right, y up, z forward; the origin is the
aircraft's reference point, the empty centre of gravity), so each MeshRenderer sits at the root with no
transform. One file per colour: the renderer takes one material per mesh.

  body     cabin, engine deck, tail boom, fin and stabiliser: lofted super-ellipse sections
  canopy   the glazed front of the cabin, a shell just outside the body
  cowling  the engine cowling on the cabin roof
  skids    two skid tubes with upturned toes and two curved cross tubes
  blade    one main-rotor blade (root at the hub, along +z), tapered at the tip

Run it after changing a dimension: python3 scripts/gen_aircraft_models.py
"""
import base64
import json
import math
import os
import struct

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "models", "utility")


class Mesh:
    def __init__(self):
        self.positions, self.normals, self.indices = [], [], []

    def grid(self, rows, closed_u=True, closed_v=False):
        """Triangles over a rows[v][u] grid of vertex indices."""
        for v in range(len(rows) - 1 + (1 if closed_v else 0)):
            a, b = rows[v], rows[(v + 1) % len(rows)]
            n = len(a)
            for u in range(n - 1 + (1 if closed_u else 0)):
                u2 = (u + 1) % n
                self.indices += [a[u], b[u], b[u2], a[u], b[u2], a[u2]]

    def add(self, p, n=(0.0, 1.0, 0.0)):
        self.positions.append(p)
        self.normals.append(n)
        return len(self.positions) - 1

    def smooth_normals(self):
        acc = [[0.0, 0.0, 0.0] for _ in self.positions]
        for i in range(0, len(self.indices), 3):
            a, b, c = (self.positions[k] for k in self.indices[i:i + 3])
            e1 = [b[j] - a[j] for j in range(3)]
            e2 = [c[j] - a[j] for j in range(3)]
            n = [e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]]
            for k in self.indices[i:i + 3]:
                for j in range(3):
                    acc[k][j] += n[j]
        out = []
        for n in acc:
            length = math.sqrt(sum(x * x for x in n)) or 1.0
            out.append(tuple(x / length for x in n))
        self.normals = out

    def merge(self, other):
        base = len(self.positions)
        self.positions += other.positions
        self.normals += other.normals
        self.indices += [i + base for i in other.indices]


def superellipse(angle, half_w, half_h, power):
    c, s = math.cos(angle), math.sin(angle)
    x = half_w * math.copysign(abs(c) ** (2.0 / power), c)
    y = half_h * math.copysign(abs(s) ** (2.0 / power), s)
    return x, y


def loft(sections, segments=32, angle_range=(0.0, 2 * math.pi), scale=1.0):
    """sections: (z, centre_y, half_width, half_height, power). Closed ring unless a partial range."""
    mesh = Mesh()
    full = abs(angle_range[1] - angle_range[0] - 2 * math.pi) < 1e-9
    count = segments if full else segments + 1
    rows = []
    for z, cy, hw, hh, power in sections:
        row = []
        for i in range(count):
            a = angle_range[0] + (angle_range[1] - angle_range[0]) * i / segments
            x, y = superellipse(a, hw * scale, hh * scale, power)
            row.append(mesh.add((x, cy + y, z)))
        rows.append(row)
    mesh.grid(rows, closed_u=full)
    # Close both ends with a fan to the section centre.
    if full:
        for row, (z, cy, *_), flip in ((rows[0], sections[0], True), (rows[-1], sections[-1], False)):
            centre = mesh.add((0.0, cy, z))
            for i in range(len(row)):
                a, b = row[i], row[(i + 1) % len(row)]
                mesh.indices += [centre, b, a] if flip else [centre, a, b]
    mesh.smooth_normals()
    return mesh


def tube(path, radius, segments=12):
    """A round tube along a polyline of points."""
    mesh = Mesh()
    rows = []
    for k, p in enumerate(path):
        q0 = path[max(k - 1, 0)]
        q1 = path[min(k + 1, len(path) - 1)]
        t = [q1[j] - q0[j] for j in range(3)]
        tl = math.sqrt(sum(x * x for x in t)) or 1.0
        t = [x / tl for x in t]
        ref = (0.0, 1.0, 0.0) if abs(t[1]) < 0.9 else (1.0, 0.0, 0.0)
        u = [t[1] * ref[2] - t[2] * ref[1], t[2] * ref[0] - t[0] * ref[2], t[0] * ref[1] - t[1] * ref[0]]
        ul = math.sqrt(sum(x * x for x in u))
        u = [x / ul for x in u]
        v = [t[1] * u[2] - t[2] * u[1], t[2] * u[0] - t[0] * u[2], t[0] * u[1] - t[1] * u[0]]
        row = []
        for i in range(segments):
            a = 2 * math.pi * i / segments
            n = [math.cos(a) * u[j] + math.sin(a) * v[j] for j in range(3)]
            row.append(mesh.add(tuple(p[j] + radius * n[j] for j in range(3)), tuple(n)))
        rows.append(row)
    mesh.grid(rows)
    return mesh


def plate(outline, thickness, axis):
    """A flat plate from a closed 2-D outline, extruded by thickness along axis 'x' or 'y'."""
    mesh = Mesh()
    rows = []
    for side in (-0.5, 0.5):
        row = []
        for a, b in outline:
            if axis == "x":
                p = (side * thickness, a, b)
            else:
                p = (a, side * thickness, b)
            row.append(mesh.add(p))
        rows.append(row)
    mesh.grid(rows)
    for row, flip in ((rows[0], True), (rows[1], False)):
        for i in range(1, len(row) - 1):
            mesh.indices += [row[0], row[i + 1], row[i]] if flip else [row[0], row[i], row[i + 1]]
    mesh.smooth_normals()
    return mesh


def body():
    # z, centre y, half width, half height, super-ellipse power (2 round, higher squarer)
    cabin = [
        (2.62, 0.02, 0.05, 0.05, 2.0),
        (2.50, 0.02, 0.40, 0.38, 2.2),
        (2.25, 0.06, 0.62, 0.62, 2.4),
        (1.80, 0.12, 0.76, 0.78, 2.8),
        (1.10, 0.16, 0.80, 0.82, 3.2),
        (0.20, 0.16, 0.80, 0.82, 3.2),
        (-0.70, 0.20, 0.76, 0.76, 3.0),
        (-1.30, 0.34, 0.56, 0.56, 2.6),
        (-1.75, 0.48, 0.34, 0.34, 2.2),
        (-2.00, 0.54, 0.26, 0.26, 2.0),
    ]
    mesh = loft(cabin, 40)
    boom = [(-1.9, 0.55, 0.27, 0.27, 2.0), (-3.5, 0.62, 0.20, 0.20, 2.0), (-5.95, 0.74, 0.13, 0.13, 2.0),
            (-6.05, 0.74, 0.05, 0.05, 2.0)]
    mesh.merge(loft(boom, 20))
    # Vertical fin above and a small one below the boom's end, swept back.
    fin = [(0.74, -5.35), (1.0, -5.55), (2.05, -6.05), (2.05, -6.35), (0.74, -6.2)]
    mesh.merge(plate(fin, 0.08, "x"))
    ventral = [(0.74, -5.6), (0.74, -6.15), (0.25, -6.3), (0.3, -6.05)]
    mesh.merge(plate(ventral, 0.06, "x"))
    # Horizontal stabiliser across the boom.
    stab = [(-0.95, -4.35), (0.95, -4.35), (0.95, -4.75), (-0.95, -4.75)]
    s = plate(stab, 0.05, "y")
    s.positions = [(x, y + 0.66, z) for x, y, z in s.positions]
    mesh.merge(s)
    return mesh


def canopy():
    # The upper front of the cabin, a touch outside it: from the door line forward, over the top.
    sections = [
        (2.48, 0.02, 0.42, 0.40, 2.2),
        (2.25, 0.06, 0.64, 0.64, 2.4),
        (1.80, 0.12, 0.78, 0.80, 2.8),
        (1.10, 0.16, 0.82, 0.84, 3.2),
        (0.55, 0.16, 0.82, 0.84, 3.2),
    ]
    return loft(sections, 24, (math.radians(-15), math.radians(195)), 1.012)


def cowling():
    sections = [
        (0.55, 0.92, 0.05, 0.05, 2.0),
        (0.35, 0.95, 0.48, 0.20, 3.0),
        (-0.60, 1.02, 0.55, 0.28, 3.5),
        (-1.45, 0.98, 0.48, 0.24, 3.0),
        (-1.75, 0.92, 0.05, 0.05, 2.0),
    ]
    return loft(sections, 24)


def skids():
    mesh = Mesh()
    for side in (-1.05, 1.05):
        path = [(side, -1.15, -1.65)]
        path += [(side, -1.15, -1.65 + 3.2 * k / 8) for k in range(1, 9)]
        path += [(side, -1.15 + 0.25 * (1 - math.cos(a)), 1.55 + 0.25 * math.sin(a))
                 for a in (math.radians(d) for d in (20, 45, 70, 90))]
        mesh.merge(tube(path, 0.045))
    for z in (0.95, -0.75):
        path = []
        for k in range(13):
            t = -1 + 2 * k / 12
            x = 1.05 * t
            y = -1.15 + 0.05 + 0.62 * (1 - t ** 4)
            path.append((x, y, z))
        mesh.merge(tube(path, 0.04))
    return mesh


def blade():
    # Root at the hub, along +z to the tip; chord 0.27 m, a thin aerofoil-like lens, tip taper.
    mesh = Mesh()
    rows = []
    stations = [0.15, 0.5, 1.5, 2.5, 3.5, 4.4, 4.75, 4.9]
    for z in stations:
        chord = 0.27 if z < 4.5 else 0.27 - (z - 4.5) * 0.35
        row = []
        for i in range(16):
            a = 2 * math.pi * i / 16
            x = 0.5 * chord * math.cos(a)
            y = 0.02 * math.sin(a) * (1 if math.sin(a) > 0 else 0.4)
            row.append(mesh.add((x, y, z)))
        rows.append(row)
    mesh.grid(rows)
    mesh.smooth_normals()
    return mesh


def write_gltf(name, mesh, color):
    # glTF is right-handed with +x to the model's left: mirror x (the engine's loader mirrors it back).
    pos = [(-x, y, z) for x, y, z in mesh.positions]
    nrm = [(-x, y, z) for x, y, z in mesh.normals]
    idx = []
    for i in range(0, len(mesh.indices), 3):
        a, b, c = mesh.indices[i:i + 3]
        idx += [a, c, b]
    data = b"".join(struct.pack("<3f", *p) for p in pos)
    data += b"".join(struct.pack("<3f", *n) for n in nrm)
    data += b"".join(struct.pack("<I", i) for i in idx)
    n = len(pos)
    lo = [min(p[k] for p in pos) for k in range(3)]
    hi = [max(p[k] for p in pos) for k in range(3)]
    doc = {
        "asset": {"version": "2.0", "generator": "scripts/gen_aircraft_models.py"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"mesh": 0, "name": name}],
        "meshes": [{"name": name, "primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1}, "indices": 2, "material": 0}]}],
        "materials": [{"name": name, "pbrMetallicRoughness": {"baseColorFactor": list(color), "metallicFactor": 0.0}}],
        "buffers": [{"byteLength": len(data),
                     "uri": "data:application/octet-stream;base64," + base64.b64encode(data).decode()}],
        "bufferViews": [
            {"buffer": 0, "byteOffset": 0, "byteLength": 12 * n, "target": 34962},
            {"buffer": 0, "byteOffset": 12 * n, "byteLength": 12 * n, "target": 34962},
            {"buffer": 0, "byteOffset": 24 * n, "byteLength": 4 * len(idx), "target": 34963},
        ],
        "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": n, "type": "VEC3", "min": lo, "max": hi},
            {"bufferView": 1, "componentType": 5126, "count": n, "type": "VEC3"},
            {"bufferView": 2, "componentType": 5125, "count": len(idx), "type": "SCALAR"},
        ],
    }
    with open(os.path.join(OUT, name + ".gltf"), "w") as f:
        json.dump(doc, f, separators=(",", ":"))
        f.write("\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    # Base colours are white: the prefab's materials give the livery.
    white = (1.0, 1.0, 1.0, 1.0)
    write_gltf("body", body(), white)
    write_gltf("canopy", canopy(), white)
    write_gltf("cowling", cowling(), white)
    write_gltf("skids", skids(), white)
    write_gltf("blade", blade(), white)


if __name__ == "__main__":
    main()
