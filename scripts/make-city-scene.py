#!/usr/bin/env python3
"""Writes assets/scenes/city.yaml, the level scene "city", and the star picture its finish panel shows.

The town (a grid of streets and blocks with buildings of several heights around a central park) and the
level layouts are described by the tables below; the landing volumes of each pad are computed from the
default aircraft's geometry and the pad's tolerances, so a layout names only what a designer chooses.
Run it after editing a table:  scripts/make-city-scene.py
"""
import json
import math
import struct
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

# The default aircraft standing on its skids, in its own axes (x right, y up, z forward), metres.
REFERENCE_HEIGHT = 1.2          # reference point above the skids' soles
HULL_HALF_WIDTH = 0.75          # the "Player" hull box
HULL_FRONT, HULL_REAR = 2.4, -1.4
HULL_BOTTOM = 0.6               # above the soles
SKID_HALF_WIDTH = 1.1
SKID_TIP = 1.6                  # each tagged skid half runs from the middle to its tip

# Level layouts, in the order of rising difficulty. Positions are metres (x east, z north); headings are
# degrees from north towards east; `roof` is the height of the surface the pad lies on. The tolerances are
# how far the skids may sit from the pad's centre sideways (`side`) and fore and aft (`along`).
LEVELS = [
    dict(title="Level 1: a first hop", brief="Lift off, fly ahead to the pad and set down.",
         start=(0, -30), heading=0, pad=(0, 20), pad_heading=0, side=0.9, along=1.2),
    dict(title="Level 2: down the avenue", brief="A longer transit: slow down early.",
         start=(0, -60), heading=0, pad=(0, 80), pad_heading=0, side=0.8, along=1.1),
    dict(title="Level 3: round the corner", brief="The pad lies to the east: turn on the way.",
         start=(-70, -20), heading=0, pad=(80, -20), pad_heading=90, side=0.7, along=1.0),
    dict(title="Level 4: the library roof", brief="Land on the low roof.",
         start=(0, 0), heading=0, pad=(120, 40), pad_heading=0, roof=7, side=0.7, along=1.0),
    dict(title="Level 5: the car park", brief="Parked cars on both sides: every bump counts.",
         start=(50, -30), heading=0, pad=(-50, 50), pad_heading=0, side=0.6, along=0.9, cars="beside"),
    dict(title="Level 6: against the clock", brief="Reach the pad within 1:45.",
         start=(0, -80), heading=0, pad=(0, 120), pad_heading=0, side=0.6, along=0.9, limit=(1, 45),
         barriers=True),
    dict(title="Level 7: crosswind", brief="A steady wind from the south pushes you north.",
         start=(-80, 0), heading=90, pad=(120, 0), pad_heading=90, side=0.55, along=0.85, wind=(0, 0, 4)),
    dict(title="Level 8: the small pad", brief="A tight pad at the crossing.",
         start=(0, -40), heading=0, pad=(-80, 80), pad_heading=0, side=0.35, along=0.5, cars="row"),
    dict(title="Level 9: between the towers", brief="The roof lies between two towers; 2:15 on the clock.",
         start=(120, -100), heading=0, pad=(-120, -120), pad_heading=0, roof=30, side=0.5, along=0.7,
         limit=(2, 15), towers=True),
    dict(title="Level 10: across town", brief="The long way, in wind, to a tight pad; two and a half minutes on the clock.",
         start=(160, 160), heading=0, pad=(-160, -80), pad_heading=0, side=0.45, along=0.65, limit=(2, 30),
         wind=(3, 0, -2), barriers=True),
    dict(title="Level 11: cold and dark", brief="Start the engines yourself (F1, throttle up), then fly.",
         start=(-160, 80), heading=180, pad=(-160, 20), pad_heading=180, side=0.7, along=1.0, cold=True),
]

STREETS = [-240, -160, -80, 0, 80, 160, 240]   # avenues (north-south) and streets (east-west) at these
STREET_WIDTH = 24
BLOCKS = [-200, -120, -40, 40, 120, 200]        # block centres between them
PARK_BLOCKS = {(-40, -40), (-40, 40), (40, -40), (40, 40)}
HEIGHTS = [8, 12, 18, 25, 10, 15, 28, 9, 22, 14, 30, 11]
COLOURS = [[0.78, 0.74, 0.68, 1], [0.66, 0.70, 0.76, 1], [0.80, 0.64, 0.52, 1], [0.58, 0.60, 0.62, 1],
           [0.86, 0.82, 0.72, 1], [0.52, 0.56, 0.64, 1]]


def flow(value):
    """A YAML flow value (JSON is valid YAML)."""
    return json.dumps(value)


class Writer:
    def __init__(self):
        self.lines = []

    def obj(self, depth, name, position=None, rotation=None, scale=None, tag=None, active=None,
            components=(), children=None, extra=None):
        pad = "  " * depth
        self.lines.append(f"{pad}- name: {flow(name)}")
        if tag:
            self.lines.append(f"{pad}  tag: {tag}")
        if extra:
            for k, v in extra.items():
                self.lines.append(f"{pad}  {k}: {flow(v)}")
        if active is not None:
            self.lines.append(f"{pad}  active: {'true' if active else 'false'}")
        if position is not None:
            self.lines.append(f"{pad}  position: {flow(rounded(position))}")
        if rotation is not None:
            self.lines.append(f"{pad}  rotation: {flow(rounded(rotation))}")
        if scale is not None:
            self.lines.append(f"{pad}  scale: {flow(rounded(scale))}")
        if components:
            self.lines.append(f"{pad}  components:")
            for c in components:
                self.lines.append(f"{pad}    - {flow(c)}")
        if children is not None:
            self.lines.append(f"{pad}  children:")
            children(depth + 2)

    def comment(self, depth, text):
        self.lines.append("  " * depth + "# " + text)


def rounded(v):
    return [round(x, 4) for x in v]


def box(size, center=(0, 0, 0), trigger=False):
    c = {"type": "BoxCollider", "size": rounded(size)}
    if any(center):
        c["center"] = rounded(center)
    if trigger:
        c["isTrigger"] = True
    return c


def mesh(kind, colour=None, texture=None, texture_scale=None, emission=None, shadows=True):
    material = {}
    if colour:
        material["color"] = colour
    if texture:
        material["texture"] = texture
    if texture_scale:
        material["mainTextureScale"] = texture_scale
    if emission:
        material["emission"] = emission
    m = {"type": "MeshRenderer", "mesh": kind, "material": material}
    if not shadows:
        m["castShadows"] = False
    return m


def text(value, size=24, anchor=(0.5, 0.5), pivot=None, pos=(0, 0), box_size=(300, 40), align="MiddleLeft",
         colour=None):
    t = {"type": "Text", "text": value, "fontSize": size, "anchorMin": list(anchor), "anchorMax": list(anchor),
         "pivot": list(pivot or anchor), "anchoredPosition": list(pos), "sizeDelta": list(box_size),
         "alignment": align}
    if colour:
        t["color"] = colour
    return t


def panel(anchor=(0.5, 0.5), pos=(0, 0), size=(300, 200), colour=(0.05, 0.07, 0.10, 0.82), pivot=None):
    return {"type": "Panel", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot or anchor),
            "anchoredPosition": list(pos), "sizeDelta": list(size), "color": list(colour)}


def button(label, calls, anchor=(0.5, 0.5), pos=(0, 0), size=(160, 44), colour=None):
    b = {"type": "Button", "label": label, "anchorMin": list(anchor), "anchorMax": list(anchor),
         "anchoredPosition": list(pos), "sizeDelta": list(size), "onClick": calls}
    if colour:
        b["color"] = colour
    return b


def call(operation, component="Success", target="Game", argument=None):
    c = {"target": target, "component": component, "operation": operation}
    if argument is not None:
        c["argument"] = argument
    return c


def rotate(heading_deg, x, z):
    """A pad-frame point (x right, z ahead) turned to a world offset for a pad heading."""
    h = math.radians(heading_deg)
    return (x * math.cos(h) + z * math.sin(h), -x * math.sin(h) + z * math.cos(h))


def landing_volumes(side, along):
    """The four corner and two end volumes of a pad, in the pad's frame (pad surface at y = 0).

    A corner volume counts while the hull overlaps it: corners whose inner faces stand `inner` from the
    middle hold both flags exactly while the hull is less than HULL_HALF_WIDTH - inner off centre. Each end
    volume spans a skid tip by `along` either way, so the front and back skid halves reach both exactly
    while the skids are less than `along` off centre fore and aft. The end volumes reach 0.15 m above the
    surface: the skids must be down.
    """
    inner = HULL_HALF_WIDTH - side
    corner_width = 0.6
    corner_reach = along + 0.3        # the ends decide fore and aft; the corners check the hull is there
    corner_depth = 0.8
    y0, y1 = HULL_BOTTOM - 0.4, HULL_BOTTOM + 0.4
    front_edge = HULL_FRONT - corner_reach
    rear_edge = HULL_REAR + corner_reach
    corners = []
    for number, (sx, front) in enumerate([(-1, True), (1, True), (1, False), (-1, False)], start=1):
        cx = sx * (inner + corner_width / 2)
        cz = front_edge + corner_depth / 2 if front else rear_edge - corner_depth / 2
        corners.append((number, (cx, (y0 + y1) / 2, cz), (corner_width, y1 - y0, corner_depth)))
    end_width = 2 * (SKID_HALF_WIDTH + side)
    ends = [("Front", (0, 0, SKID_TIP), (end_width, 0.3, 2 * along)),
            ("Back", (0, 0, -SKID_TIP), (end_width, 0.3, 2 * along))]
    return corners, ends


def write_level(w, depth, index, level):
    name = f"Level{index}"
    path = f"Levels/{name}"
    roof = level.get("roof", 0)
    sx, sz = level["start"]
    px, pz = level["pad"]
    heading = level["pad_heading"]
    side, along = level["side"], level["along"]
    limit = level.get("limit")
    start_component = {"type": "LevelStart", "startSpot": f"{path}/Start"}
    if level.get("cold"):
        start_component["coldAndDark"] = True
    if level.get("wind"):
        start_component["wind"] = list(level["wind"])

    def children(d):
        w.obj(d, "Start", position=(sx, REFERENCE_HEIGHT, sz), rotation=(0, level["heading"], 0))
        manager = {"type": "ParkingManager", "FinishMenu": "UI/Finish", "yolcular": "UI/Passengers",
                   "TimerCountMen": "UI/Countdown", "Controller": "UI/Controls", "FailedMenu": "UI/Failed",
                   "CountDownText": "UI/Countdown/Digits", "CollistionCountText": "UI/HUD/Hits",
                   "FinishScoreText": "UI/Finish/Score", "ParkRenderer": f"{path}/Manager/Pad",
                   "Helper": "UI/Help", "AlarmSound": f"{path}/Manager/Alarm", "star1": "UI/Finish/Stars1",
                   "star2": "UI/Finish/Stars2", "star3": "UI/Finish/Stars3", "clipSucces": "sounds/success.wav",
                   "clipLost": "sounds/failure.wav", "TimeDownMenu": "UI/TimeLimit", "bestTime": "UI/Finish/Best",
                   "currentTime": "UI/Finish/Current", "_text": "UI/TimeLimit/Time"}
        if limit:
            manager.update({"timeLimit": True, "minutes": limit[0], "seconds": limit[1]})

        def pad_children(dd):
            length = 2 * (SKID_TIP + along)
            width = 2 * (SKID_HALF_WIDTH + side)
            w.obj(dd, "Pad", position=(0, 0.02, 0), scale=(width, 0.04, length),
                  components=[mesh("Box", texture="builtin/helipad", shadows=False)])
            w.obj(dd, "Alarm", components=[{"type": "AudioSource", "clip": "sounds/alarm.wav", "playOnAwake": False,
                                             "spatialBlend": 0}])
            corners, ends = landing_volumes(side, along)
            for number, centre, size in corners:
                w.obj(dd, f"Corner{number}", position=centre,
                      components=[box(size, trigger=True),
                                  {"type": "ParkingTrigger", "tNum": number, "tManager": f"{path}/Manager"}])
            for kind, centre, size in ends:
                w.obj(dd, kind, position=centre,
                      components=[box(size, trigger=True), {"type": "TriggerFrontBack", "triggerType": kind}])

        w.obj(d, "Manager", tag="Manager", position=(px, roof, pz), rotation=(0, heading, 0),
              components=[manager], children=pad_children)
        write_level_obstacles(w, d, path, level)
        write_brief(w, d, index, level)

    w.obj(depth, name, active=False, components=[start_component], children=children)


def car(w, d, name, x, z, heading, colour, alarm=True):
    def lights(dd):
        for side_name, lx in (("LightLeft", -0.75), ("LightRight", 0.75)):
            w.obj(dd, side_name, position=(lx, 0.9, 2.1),
                  components=[{"type": "Light", "lightType": "Point", "color": [1, 0.55, 0.1, 1], "intensity": 2,
                               "range": 6, "enabled": False},
                              mesh("Sphere", colour=[1, 0.6, 0.2, 1], emission=[0.6, 0.3, 0.05, 1])])
    components = [box((1.8, 1.5, 4.4), center=(0, 0.75, 0))]
    if alarm:
        components.append({"type": "CollisionItemCar", "AlarmDelay": 0.5,
                           "AlarmLights": [f"{w.path}/{name}/LightLeft", f"{w.path}/{name}/LightRight"]})
        components.append({"type": "AudioSource", "clip": "sounds/alarm.wav", "playOnAwake": False,
                           "spatialBlend": 1, "maxDistance": 120})
    else:
        components.append({"type": "CollisionItem"})

    # The body is drawn by a scaled child, so the alarm lights keep their own size.
    def parts(dd):
        w.obj(dd, "Body", position=(0, 0.75, 0), scale=(1.8, 1.5, 4.4), components=[mesh("Box", colour=colour)])
        if alarm:
            lights(dd)

    w.obj(d, name, position=(x, 0, z), rotation=(0, heading, 0), components=components, children=parts)


def write_level_obstacles(w, d, path, level):
    px, pz = level["pad"]
    heading = level["pad_heading"]
    roof = level.get("roof", 0)
    w.path = path
    cars = level.get("cars")
    palette = [[0.75, 0.1, 0.1, 1], [0.1, 0.3, 0.7, 1], [0.85, 0.85, 0.88, 1], [0.15, 0.15, 0.15, 1]]
    if cars == "beside":
        for i, (ox, oz) in enumerate([(-4.6, 0.5), (4.6, -0.5), (-4.6, 6.5), (4.6, 6.0), (-4.6, -6.0)]):
            dx, dz = rotate(heading, ox, oz)
            car(w, d, f"Car{i}", px + dx, pz + dz, heading, palette[i % 4], alarm=i % 2 == 0)
    elif cars == "row":
        for i, ox in enumerate([-9, -5.5, 5.5, 9]):
            dx, dz = rotate(heading, ox, -1)
            car(w, d, f"Car{i}", px + dx, pz + dz, heading + 90, palette[i % 4], alarm=i % 2 == 1)
    if level.get("barriers"):
        for i, (ox, oz) in enumerate([(-5.5, 5), (5.5, 5), (-5.5, -5), (5.5, -5)]):
            dx, dz = rotate(heading, ox, oz)
            w.obj(d, f"Barrier{i}", position=(px + dx, roof + 0.5, pz + dz), rotation=(0, heading, 0),
                  components=[box((1.2, 1.0, 0.4)), mesh("Box", colour=[0.9, 0.45, 0.05, 1]),
                              {"type": "CollisionItem"}],
                  scale=None)
    if level.get("towers"):
        for i, (x, z) in enumerate(tower_positions(level)):
            w.obj(d, f"Tower{i}", position=(x, TOWER_HEIGHT / 2, z), scale=(10, TOWER_HEIGHT, 14),
                  components=[box((1, 1, 1)), mesh("Box", colour=[0.45, 0.55, 0.65, 1], texture="builtin/concrete",
                                                   texture_scale=[2, 8]),
                              {"type": "CollisionItem"}])


TOWER_HEIGHT = 45


def tower_positions(level):
    """Two towers either side of the pad, their inner faces 8 m from its centre."""
    px, pz = level["pad"]
    out = []
    for ox in (-13, 13):
        dx, dz = rotate(level["pad_heading"], ox, 0)
        out.append((px + dx, pz + dz))
    return out


def write_brief(w, d, index, level):
    def brief_children(dd):
        w.obj(dd, "Title", components=[text(level["title"], 26, anchor=(0.5, 1), pos=(0, -18), box_size=(700, 34),
                                            align="MiddleCenter")])
        w.obj(dd, "Brief", components=[text(level["brief"], 18, anchor=(0.5, 1), pos=(0, -50), box_size=(700, 26),
                                            align="MiddleCenter", colour=[0.85, 0.9, 1, 1])])
    w.obj(d, "Brief", components=[{"type": "Canvas", "sortingOrder": 1}], children=brief_children)


def block_of(x, z):
    near = lambda v: min(BLOCKS, key=lambda b: abs(b - v))
    return near(x), near(z)


def town_buildings():
    """Every building of the town: (name, x, z, footprint, height, colour); roof pads get their own."""
    roof_blocks = {block_of(*l["pad"]): l for l in LEVELS if l.get("roof")}
    clear_points = [l["pad"] for l in LEVELS if not l.get("roof")] + [l["start"] for l in LEVELS]
    buildings = []
    n = 0
    for bx in BLOCKS:
        for bz in BLOCKS:
            if (bx, bz) in PARK_BLOCKS:
                continue
            if (bx, bz) in roof_blocks:
                level = roof_blocks[(bx, bz)]
                px, pz = level["pad"]
                buildings.append((f"Roof Building {bx} {bz}", px, pz, 24, level["roof"], [0.72, 0.70, 0.66, 1]))
                continue
            for i, (ox, oz) in enumerate([(-14, -14), (14, -14), (-14, 14), (14, 14)]):
                x, z = bx + ox, bz + oz
                if any(abs(x - cx) < 22 and abs(z - cz) < 22 for cx, cz in clear_points):
                    continue
                h = HEIGHTS[(n * 7 + i * 5 + (bx // 40) * 3 + (bz // 40)) % len(HEIGHTS)]
                n += 1
                buildings.append((f"Building {x} {z}", x, z, 22, h, COLOURS[n % len(COLOURS)]))
    return buildings


def building_boxes():
    """(x, z, half footprint, height) of everything tall in town, towers of the layouts included."""
    boxes = [(x, z, size / 2, h) for _, x, z, size, h, _ in town_buildings()]
    for level in LEVELS:
        if level.get("towers"):
            for x, z in tower_positions(level):
                boxes.append((x, z, 7, TOWER_HEIGHT))
    return boxes


def write_town(w, depth):
    def children(d):
        for name, x, z, size, h, colour in town_buildings():
            w.obj(d, name, position=(x, h / 2, z), scale=(size, h, size),
                  components=[box((1, 1, 1)), mesh("Box", colour=colour, texture="builtin/concrete",
                                                   texture_scale=[3, max(1, round(h / 6))])])
        for s in STREETS:
            w.obj(d, f"Avenue {s}", position=(s, 0.01, 0), scale=(STREET_WIDTH, 1, 560),
                  components=[mesh("Plane", texture="builtin/asphalt", texture_scale=[3, 70], shadows=False)])
            w.obj(d, f"Street {s}", position=(0, 0.015, s), scale=(560, 1, STREET_WIDTH),
                  components=[mesh("Plane", texture="builtin/asphalt", texture_scale=[70, 3], shadows=False)])

    w.obj(depth, "Town", children=children)


def write_ui(w, depth):
    white, gold, dim = [1, 1, 1, 1], [1, 0.82, 0.2, 1], [1, 1, 1, 0.25]

    def stars(dd, name, lit):
        def row(ddd):
            for i in range(3):
                w.obj(ddd, f"Star{i + 1}", components=[{"type": "Image", "texture": "textures/star.png",
                                                        "color": gold if i < lit else dim,
                                                        "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                                                        "anchoredPosition": [(i - 1) * 84, 0],
                                                        "sizeDelta": [72, 72]}])
        w.obj(dd, name, active=False, components=[panel(pos=(0, 60), size=(270, 84), colour=(0, 0, 0, 0))],
              children=row)

    def finish(dd):
        w.obj(dd, "Title", components=[text("Landed!", 40, pos=(0, 140), box_size=(420, 50), align="MiddleCenter")])
        for lit in (1, 2, 3):
            stars(dd, f"Stars{lit}", lit)
        w.obj(dd, "ScoreLabel", components=[text("Score", 22, pos=(-110, -10), box_size=(200, 30))])
        w.obj(dd, "Score", components=[text("0", 22, pos=(110, -10), box_size=(200, 30), align="MiddleRight")])
        w.obj(dd, "BestLabel", components=[text("Best time", 22, pos=(-110, -44), box_size=(200, 30))])
        w.obj(dd, "Best", components=[text("00:00", 22, pos=(110, -44), box_size=(200, 30), align="MiddleRight")])
        w.obj(dd, "CurrentLabel", components=[text("This time", 22, pos=(-110, -78), box_size=(200, 30))])
        w.obj(dd, "Current", components=[text("00:00", 22, pos=(110, -78), box_size=(200, 30),
                                              align="MiddleRight")])
        w.obj(dd, "Next", components=[button("Next level", [call("Continue")], pos=(0, -140), size=(200, 48),
                                             colour=[0.1, 0.55, 0.25, 0.95])])
        w.obj(dd, "Retry", components=[button("Retry", [call("Retry")], pos=(-150, -200))])
        w.obj(dd, "Menu", components=[button("Main menu", [call("Exit")], pos=(150, -200))])

    def failed(dd):
        w.obj(dd, "Title", components=[text("Attempt failed", 36, pos=(0, 60), box_size=(420, 50),
                                            align="MiddleCenter", colour=[1, 0.45, 0.4, 1])])
        w.obj(dd, "Retry", components=[button("Retry", [call("Retry")], pos=(-100, -40))])
        w.obj(dd, "Menu", components=[button("Main menu", [call("Exit")], pos=(100, -40))])

    def paused(dd):
        w.obj(dd, "Title", components=[text("Paused", 36, pos=(0, 100), box_size=(300, 50), align="MiddleCenter")])
        w.obj(dd, "Resume", components=[button("Resume", [call("devam")], pos=(0, 40), size=(200, 48))])
        w.obj(dd, "Retry", components=[button("Retry", [call("Retry")], pos=(-110, -20))])
        w.obj(dd, "Menu", components=[button("Main menu", [call("Exit")], pos=(110, -20))])
        for i, (label, op) in enumerate((("Low", "low"), ("Medium", "med"), ("High", "highgs"))):
            w.obj(dd, f"Quality{label}", components=[button(label, [call(op)], pos=((i - 1) * 110, -90),
                                                             size=(100, 40), colour=[0.3, 0.3, 0.35, 0.9])])

    def hud(dd):
        w.obj(dd, "HitsLabel", components=[text("Hits", 20, anchor=(0, 1), pos=(12, -8), box_size=(80, 28))])
        w.obj(dd, "Hits", components=[text("0", 20, anchor=(0, 1), pos=(96, -8), box_size=(60, 28))])
        w.obj(dd, "ElapsedLabel", components=[text("Flight", 20, anchor=(0, 1), pos=(12, -38), box_size=(80, 28))])
        w.obj(dd, "Elapsed", components=[text("00 : 00 : 00", 20, anchor=(0, 1), pos=(96, -38),
                                              box_size=(200, 28))])

    def countdown(dd):
        w.obj(dd, "Label", components=[text("Hold it...", 22, pos=(0, 34), box_size=(200, 30), align="MiddleCenter")])
        w.obj(dd, "Digits", components=[text("3", 64, pos=(0, -14), box_size=(120, 70), align="MiddleCenter",
                                             colour=[0.4, 1, 0.4, 1])])

    def time_limit(dd):
        w.obj(dd, "Label", components=[text("Time left", 18, anchor=(0.5, 0.5), pos=(0, 14), box_size=(160, 24),
                                            align="MiddleCenter")])
        w.obj(dd, "Time", components=[text("00:59", 30, pos=(0, -12), box_size=(160, 36), align="MiddleCenter")])

    def children(d):
        # The aircraft's flight data fills the top left and its gauges the bottom right: the level's own
        # widgets keep to the top right, the top middle and the bottom left.
        w.obj(d, "HUD", components=[panel(anchor=(1, 1), pivot=(1, 1), pos=(-12, -90), size=(240, 76),
                                          colour=(0.05, 0.07, 0.1, 0.55))],
              children=hud)
        w.obj(d, "TimeLimit", active=False, components=[panel(anchor=(1, 1), pivot=(1, 1), pos=(-12, -12),
                                                              size=(170, 70))], children=time_limit)
        w.obj(d, "Controls", components=[text("Collective: Shift / Ctrl   Cyclic: W A S D   Pedals: Q E",
                                              16, anchor=(0, 0), pivot=(0, 0), pos=(130, 22), box_size=(480, 24),
                                              colour=[1, 1, 1, 0.8])])
        w.obj(d, "OnPad", active=False, components=[text("On the pad: keep it down", 22, anchor=(0.5, 1),
                                                         pivot=(0.5, 1), pos=(0, -84), box_size=(400, 28),
                                                         align="MiddleCenter", colour=[0.5, 1, 0.5, 1])])
        w.obj(d, "Help", active=False, components=[text(
            "Set both skids inside the pad and hold still for 4 seconds. Up to 2 bumps still earn a star.",
            16, anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -114), box_size=(800, 24), align="MiddleCenter")])
        w.obj(d, "HelpButton", components=[button("?", [call("ActiveHelper")], anchor=(0, 0), pos=(40, 40),
                                                  size=(44, 44))])
        w.obj(d, "PauseButton", components=[button("II", [call("dur")], anchor=(0, 0), pos=(96, 40),
                                                   size=(44, 44))])
        w.obj(d, "Countdown", active=False, components=[panel(pos=(0, 120), size=(200, 130))], children=countdown)
        w.obj(d, "Passengers", active=False, components=[text("Your passengers are out. Well flown!", 20,
                                                              pos=(0, 250), box_size=(500, 30),
                                                              align="MiddleCenter")])
        w.obj(d, "Finish", active=False, components=[panel(size=(520, 420))], children=finish)
        w.obj(d, "Failed", active=False, components=[panel(size=(440, 220))], children=failed)
        w.obj(d, "Paused", active=False, components=[panel(size=(400, 280))], children=paused)

    w.obj(depth, "UI", components=[{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5,
                                    "sortingOrder": 2},
                                   {"type": "PausePanel", "panel": "UI/Paused"}],
          children=children)


def write_scene():
    w = Writer()
    w.lines += [
        "# The level scene \"city\", written by scripts/make-city-scene.py (edit the tables there, then run it).",
        "# A town of streets and blocks around a central park; one layout per level under Levels/, of which",
        "# the level loader shows the one the preference TruckLevelID names. Each layout puts the aircraft on",
        "# its start spot and holds the landing area: a pad, its four corner and two end volumes and the",
        "# manager that scores the landing.",
        "scene: city",
        "settings: {gravity: [0, -9.81, 0], fixedDeltaTime: 0.02}",
        "objects:",
    ]
    w.obj(1, "Environment", components=[{"type": "RenderSettings", "skyColor": [0.22, 0.45, 0.85, 1],
                                         "horizonColor": [0.72, 0.82, 0.94, 1], "fogColor": [0.72, 0.80, 0.90, 1],
                                         "fogDensity": 0.0015}])
    w.obj(1, "Sun", rotation=(50, -30, 0),
          components=[{"type": "Light", "lightType": "Directional", "color": [1, 0.96, 0.88, 1], "intensity": 1.1,
                       "shadows": "Soft"}])
    w.obj(1, "Main Camera", tag="MainCamera", position=(0, 6, -50), rotation=(8, 0, 0),
          components=[{"type": "Camera", "farClipPlane": 1500}])
    w.obj(1, "Ground", tag="Ground", position=(0, -0.5, 0), components=[box((700, 1, 700))],
          children=lambda d: w.obj(d, "Surface", position=(0, 0.5, 0), scale=(700, 1, 700),
                                   components=[mesh("Plane", texture="builtin/grass", texture_scale=[140, 140],
                                                    shadows=False)]))
    write_town(w, 1)
    w.obj(1, "Game", components=[{"type": "LevelLoader", "Levels": [f"Levels/Level{i}" for i in range(len(LEVELS))]},
                                 {"type": "Success", "finishler": "UI/OnPad"},
                                 {"type": "pause", "failed": "UI/Failed"},
                                 {"type": "Timer", "timerLabel": "UI/HUD/Elapsed"}])
    w.obj(1, "Levels", children=lambda d: [write_level(w, d, i, l) for i, l in enumerate(LEVELS)])
    write_ui(w, 1)
    w.lines.append("  # The aircraft: each layout's start moves it to its spot as the scene wakes.")
    w.lines.append("  - prefab: aircraft/utility.yaml")
    w.lines.append("    name: Helicopter")
    w.lines.append(f"    position: [0, {REFERENCE_HEIGHT}, 0]")
    (ROOT / "assets/scenes/city.yaml").write_text("\n".join(w.lines) + "\n")


def write_star_png(size=96):
    """A five-pointed white star on a transparent ground (the finish panel tints it)."""
    cx = cy = size / 2
    outer, inner = size * 0.48, size * 0.2
    points = []
    for k in range(10):
        r = outer if k % 2 == 0 else inner
        a = math.pi / 2 + k * math.pi / 5
        points.append((cx + r * math.cos(a), cy - r * math.sin(a)))

    def inside(x, y):
        hit = False
        for i in range(10):
            (x1, y1), (x2, y2) = points[i], points[(i + 1) % 10]
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                hit = not hit
        return hit

    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            # 4x4 samples per pixel for a smooth edge.
            cover = sum(inside(x + (i + 0.5) / 4, y + (j + 0.5) / 4) for i in range(4) for j in range(4)) / 16
            row += bytes([255, 255, 255, round(255 * cover)])
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    out = ROOT / "assets/textures/star.png"
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_bytes(png)


if __name__ == "__main__":
    write_scene()
    write_star_png()
