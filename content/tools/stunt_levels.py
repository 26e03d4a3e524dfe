#!/usr/bin/env python3
"""Writes scenes/sample_scene2.json, the stunt scene, from the course table below.

Each stunt course is a road of platforms high above an abyss, laid out along
+z from its start. Between platforms are jumps: a take-off ramp at the end of
one platform and a landing platform after the gap. A bus that misses a jump,
or drives off the side of a platform, falls into the fail volume ("CLOSE")
that lies under the whole course. The tool turns the table's pieces into the
course's objects (platforms, ramps, coins, checkpoint volumes with their flags,
slow-motion volumes before each jump and end volumes after it, speed pads,
roller volumes and their rollers, guide arrows in driving order, the finish
and its fireworks), fills in the level controller and the trigger handler on
the bus, and checks the result:

  - every jump is cleared with room to spare by a bus flying from the lip at
    the speed the course gives it there (the bus's own cruising speed, or the
    speed pad's 50 m/s), and not overshot past the landing platform;
  - every course holds at least twelve coins, each 15 m from every other coin
    and from every other tagged volume, so a bus resting on one touches
    nothing else;
  - each course's firework group has at most ten children;
  - courses 2, 5 and 8 release at least five rollers onto the course.

Markers and checkpoints copy local values onto the bus, so every course
container is kept at the identity transform and positions below are world
positions.

Run it from anywhere after changing the table: python3 content/tools/stunt_levels.py
(an optional argument names another output file; the tests use it to check that
the scene file in content/ is what this table gives; --check only runs the
checks and prints the course summary).
"""
import math
import os
import sys

from scene_writer import Problem, button, dashboard, driving_camera, label, level_scene, music_source, panel, r3
from scene_writer import result_panels
from scene_writer import NUMBER, Field, read_pieces, read_rows, run_tool, ui_word, xyz

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "scenes", "sample_scene2.json")

ROAD_WIDTH = 12.0
ROAD_THICK = 1.0
BUS_Y = 1.2             # the bus's rest height above the road
COURSE_SPACING = 600.0  # courses sit side by side along x
ABYSS_Y = -30.0         # centre of the fail volume under a course
FLOOR_Y = -60.0         # where fallen things come to rest
G = 9.81

# Speeds (m/s) the checks fly the bus at: the slowest the bot brings to a
# ramp of its own, and the speed pad's.
OWN_SPEED_MIN = 13.0
OWN_SPEED_MAX = 15.3    # the bus's top speed
PAD_SPEED = 50.0
BUS_REAR = 2.8          # rear axle behind the bus's centre
BUS_FRONT = 6.0         # front bumper ahead of it
LAND_MARGIN = 3.0       # the rear axle lands this far past the gap at least

COIN_GAP = 15.0
COIN_SIZE = [3, 3, 3]
ROLLER_RADIUS = 1.4
ROLLER_LEAD = 62.0      # from the start of a roller platform to the crossing

# The courses. Pieces, in driving order along +z:
#   ("road", L)                  a flat platform of length L
#   ("narrow", L, W)             a platform only W wide
#   ("shift", L, DX)             a platform turned so the line moves DX sideways over L
#   ("jump", GAP, ANGLE, RAMP)   a ramp of length RAMP at ANGLE degrees and a gap, taken at own speed
#   ("padjump", GAP, ANGLE, RAMP)  the same with a speed pad on the ramp (50 m/s off the lip)
#   ("pad", L)                   a flat platform with a speed pad at its start
#   ("rollers", L, SIDE, N)      a platform crossed by N rollers from the side SIDE (+1 right)
#   ("checkpoint",)              a checkpoint volume here
#   ("finish", L)                the last platform, with the finish volume at its end
COURSES = [
    dict(name="First flight", pieces=[
        ("road", 120), ("jump", 6, 12, 10), ("road", 70), ("checkpoint",), ("road", 100),
        ("padjump", 40, 6, 14), ("road", 330), ("finish", 40)]),
    dict(name="Side step", pieces=[
        ("road", 110), ("shift", 50, 8), ("road", 60), ("jump", 6, 13, 10), ("road", 60), ("checkpoint",),
        ("road", 110), ("padjump", 45, 6, 14), ("road", 320), ("finish", 40)]),
    dict(name="Rolling stones", pieces=[
        ("road", 120), ("jump", 6, 12, 10), ("road", 50), ("checkpoint",), ("road", 60),
        ("rollers", 100, 1, 6), ("road", 90), ("padjump", 40, 6, 14), ("road", 330), ("finish", 40)]),
    dict(name="Tightrope", pieces=[
        ("road", 100), ("narrow", 60, 7), ("road", 30), ("checkpoint",), ("road", 100), ("jump", 6, 13, 10),
        ("road", 70), ("padjump", 50, 7, 14), ("road", 330), ("finish", 40)]),
    dict(name="Double hop", pieces=[
        ("road", 120), ("jump", 6, 12, 10), ("road", 40), ("checkpoint",), ("road", 100), ("jump", 6, 14, 11),
        ("road", 80), ("padjump", 45, 6, 14), ("road", 330), ("finish", 40)]),
    dict(name="Boulder run", pieces=[
        ("road", 110), ("rollers", 100, -1, 6), ("road", 40), ("checkpoint",), ("road", 100),
        ("jump", 6, 13, 10), ("road", 70), ("padjump", 50, 7, 14), ("road", 330), ("finish", 40)]),
    dict(name="Zigzag", pieces=[
        ("road", 100), ("shift", 50, -8), ("road", 40), ("shift", 50, 8), ("road", 40), ("checkpoint",),
        ("road", 100), ("jump", 6, 13, 10), ("road", 70), ("padjump", 45, 6, 14), ("road", 330),
        ("finish", 40)]),
    dict(name="Rocket road", pieces=[
        ("road", 100), ("pad", 40), ("road", 300), ("checkpoint",), ("road", 100), ("jump", 6, 12, 10),
        ("road", 70), ("padjump", 55, 7, 14), ("road", 340), ("finish", 40)]),
    dict(name="Avalanche", pieces=[
        ("road", 120), ("jump", 6, 13, 10), ("road", 50), ("checkpoint",), ("road", 60),
        ("rollers", 100, 1, 7), ("road", 40), ("narrow", 50, 8), ("road", 80), ("padjump", 50, 7, 14),
        ("road", 340), ("finish", 40)]),
    dict(name="Grand finale", pieces=[
        ("road", 120), ("jump", 6, 13, 10), ("road", 50), ("checkpoint",), ("road", 100), ("jump", 6, 14, 11),
        ("road", 70), ("checkpoint",), ("road", 80), ("padjump", 55, 7, 14), ("road", 340), ("finish", 40)]),
]

COURSE_FIELDS = [Field("name", str, True), Field("pieces", list, True)]
_N = lambda name: Field(name, NUMBER, True)  # noqa: E731
PIECES = {"road": [_N("length")], "narrow": [_N("length"), _N("width")], "shift": [_N("length"), _N("dx")],
          "jump": [_N("gap"), _N("angle"), _N("ramp")], "padjump": [_N("gap"), _N("angle"), _N("ramp")],
          "pad": [_N("length")], "rollers": [_N("length"), _N("side"), Field("count", int, True)],
          "checkpoint": [], "finish": [_N("length")]}

ROLLER_COURSES = (2, 5, 8)
FIREWORKS = [4, 5, 6, 6, 7, 8, 8, 9, 10, 10]


def box(name, pos, size, material, rot=None, solid=True, tag=None, extra=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    o["position"] = xyz(*pos)
    if rot:
        o["rotation"] = [r3(a) for a in rot]
    o["scale"] = [r3(s) for s in size]
    comps = [{"type": "Renderer", "materials": [material]}] if material else []
    if solid:
        comps.append({"type": "Collider"})
    o["components"] = comps + (extra or [])
    return o


def volume(name, tag, pos, size, rot=None, children=None):
    o = {"name": name, "tag": tag, "position": xyz(*pos)}
    if rot:
        o["rotation"] = [r3(a) for a in rot]
    o["components"] = [{"type": "Collider", "isTrigger": True, "size": [r3(s) for s in size]}]
    if children:
        o["children"] = children
    return o


def flight(speed, angle, lip_height):
    """Horizontal distance from the lip to where a body launched at `speed`
    along `angle` comes down to the road's height."""
    a = math.radians(angle)
    vx, vy = speed * math.cos(a), speed * math.sin(a)
    t = (vy + math.sqrt(vy * vy + 2 * G * lip_height)) / G
    return vx * t


class Course:
    def __init__(self, index, plan):
        self.i = index
        self.plan = plan
        self.x0 = COURSE_SPACING * index
        self.root = "/Levels/Course%d" % index
        self.groups = {k: [] for k in ("Road", "Ramps", "Volumes", "Coins", "Rollers", "Scenery")}
        self.arrows = []        # (x, z) in driving order
        self.tagged = []        # (tag, centre, size) of every tagged volume but coins
        self.coins = []
        self.rollers = []       # scene paths
        self.coin_spots = []    # (x, z) candidates on plain road
        self.jumps = []
        self.count = {}
        self.build()

    def add(self, group, o):
        self.groups[group].append(o)
        return o

    def n(self, key):
        self.count[key] = self.count.get(key, 0) + 1
        return self.count[key] - 1

    def tag_volume(self, name, tag, pos, size, rot=None, children=None):
        self.tagged.append((tag, pos, size))
        return self.add("Volumes", volume(name, tag, pos, size, rot, children))

    def platform(self, z0, length, x0, x1=None, width=ROAD_WIDTH):
        """A platform from (x0, z0) to (x1, z0 + length), top at road height."""
        x1 = x0 if x1 is None else x1
        dx = x1 - x0
        run = math.hypot(dx, length)
        yaw = math.degrees(math.atan2(dx, length))
        k = self.n("platform")
        self.add("Road", box("Platform%d" % k, ((x0 + x1) / 2, -ROAD_THICK / 2, z0 + length / 2),
                             (width, ROAD_THICK, run + (0.5 if dx else 0)), "StRoad", rot=[0, yaw, 0]))
        # Kerb lines so the edges show.
        for side in (-1, 1):
            off = side * (width / 2 - 0.2)
            ox = off * math.cos(math.radians(yaw))
            oz = -off * math.sin(math.radians(yaw))
            self.add("Road", box("Kerb%d%s" % (k, "L" if side < 0 else "R"),
                                 ((x0 + x1) / 2 + ox, 0.02, z0 + length / 2 + oz), (0.4, 0.04, run), "StKerb",
                                 rot=[0, yaw, 0], solid=False))

    def build(self):
        x = self.x0
        z = 0.0
        self.start = (x, z + 10)
        self.arrows.append((x, z + 20))
        read_pieces(self.plan["pieces"], PIECES, "course %d" % self.i)
        pieces = self.plan["pieces"]
        for p in pieces:
            kind = p[0]
            if kind == "road":
                self.platform(z, p[1], x)
                self.plain(x, z, p[1])
                z += p[1]
            elif kind == "narrow":
                self.platform(z, p[1], x, width=p[2])
                self.arrows.append((x, z + 5))
                self.arrows.append((x, z + p[1] - 5))
                z += p[1]
            elif kind == "shift":
                self.platform(z, p[1], x, x + p[2])
                self.arrows.append((x, z))
                x += p[2]
                self.arrows.append((x, z + p[1]))
                z += p[1]
            elif kind in ("jump", "padjump"):
                z = self.jump(x, z, p[1], p[2], p[3], kind == "padjump")
            elif kind == "pad":
                self.platform(z, p[1], x)
                k = self.n("speed")
                self.tag_volume("SpeedPad%d" % k, "Speed", (x, BUS_Y, z + 4), (ROAD_WIDTH, 3, 2))
                self.add("Scenery", box("PadMark%d" % k, (x, 0.03, z + 4), (ROAD_WIDTH - 1, 0.05, 2), "StPad",
                                        solid=False))
                self.plain(x, z + 20, p[1] - 20)
                z += p[1]
            elif kind == "rollers":
                z = self.roller_crossing(x, z, p[1], p[2], p[3])
            elif kind == "checkpoint":
                k = self.n("checkpoint")
                flag = {"name": "Flag", "position": [6.5, 1.8, 0], "scale": [0.2, 6, 0.2],
                        "components": [{"type": "Renderer", "shape": "cylinder", "materials": ["StFlag"]}],
                        "children": [box("Cloth", (0.0, 0.4, 1.2), (0.2, 0.25, 1.2), "StFlag", solid=False)]}
                self.tag_volume("CheckPoint%d" % k, "CheckPoint", (x, BUS_Y, z), (ROAD_WIDTH, 4, 4),
                                children=[flag])
            elif kind == "finish":
                self.platform(z, p[1], x)
                self.arrows.append((x, z + p[1] - 12))
                self.finish = (x, z + p[1] - 12)
                self.tag_volume("FinishLine", "Finish", (x, BUS_Y, z + p[1] - 12), (ROAD_WIDTH, 4, 3))
                for side in (-1, 1):
                    self.add("Scenery", box("FinishPost%s" % ("L" if side < 0 else "R"),
                                            (x + side * 6.3, 2.5, z + p[1] - 12), (0.4, 5, 0.4), "StFinish",
                                            solid=False))
                self.add("Scenery", box("FinishBanner", (x, 5.2, z + p[1] - 12), (13, 0.8, 0.2), "StFinish",
                                        solid=False))
                z += p[1]
            else:
                raise Problem("course %d: unknown piece %r" % (self.i, kind))
        self.end_z = z
        self.place_coins()

    def plain(self, x, z, length):
        """Plain road: arrows along it and coin spots."""
        s = 10.0
        while s < length - 5:
            self.arrows.append((x, z + s))
            s += 25.0
        s = 8.0
        while s < length - 8:
            self.coin_spots.append((x, z + s))
            s += 5.0

    def jump(self, x, z, gap, angle, ramp, pad):
        """A run-up platform holding the ramp, the gap, and the landing's start."""
        a = math.radians(angle)
        run = ramp * math.cos(a)
        lip_h = ramp * math.sin(a)
        k = self.n("jump")
        self.platform(z, run, x)
        # The ramp: a box whose top face rises from the road at z to the lip.
        thick = 1.0
        top_mid = (z + run / 2, lip_h / 2)
        normal = (math.cos(a), -math.sin(a))  # (y, z) of the top face's normal
        cy = top_mid[1] - normal[0] * thick / 2
        cz = top_mid[0] - normal[1] * thick / 2
        self.add("Ramps", box("Ramp%d" % k, (x, cy, cz), (ROAD_WIDTH, thick, ramp), "StRamp", rot=[-angle, 0, 0]))
        # A support under the lip, so the ramp does not float.
        self.add("Ramps", box("RampWall%d" % k, (x, lip_h / 2 - 0.5, z + run - 0.4), (ROAD_WIDTH, lip_h + 1, 0.8),
                              "StRamp"))
        # Slow motion starts as the bus reaches the ramp.
        self.tag_volume("SlowMo%d" % k, "Pick", (x, BUS_Y, z - 2), (ROAD_WIDTH, 4, 3))
        lip = z + run
        if pad:
            # On the ramp, where the whole bus is already on it: the bus leaves along the ramp.
            s = 10.0
            pz = z + s * math.cos(a)
            py = s * math.sin(a) + BUS_Y
            self.tag_volume("SpeedPad%d" % self.n("speed"), "Speed", (x, py, pz), (ROAD_WIDTH, 3, 1.5),
                            rot=[-angle, 0, 0])
            self.add("Scenery", box("PadMark%d" % k, (x, s * math.sin(a) + 0.06, pz), (ROAD_WIDTH - 1, 0.05, 1.5),
                                    "StPad", rot=[-angle, 0, 0], solid=False))
            lo = hi = PAD_SPEED
        else:
            lo, hi = OWN_SPEED_MIN, OWN_SPEED_MAX
        short = flight(lo, angle, lip_h)
        long_ = flight(hi, angle, lip_h)
        # The centre comes down at `short` at least: the rear axle must be over the landing.
        if short - BUS_REAR < gap + LAND_MARGIN:
            raise Problem("course %d: jump %d (gap %.0f m) is not cleared at %.1f m/s (%.1f m)" %
                          (self.i, k, gap, lo, short))
        land = lip + gap
        self.jumps.append(dict(lip=lip, gap=gap, short=short, long=long_, pad=pad, angle=angle, lip_h=lip_h))
        self.arrows.append((x, z + run / 2))
        self.arrows.append((x, lip + long_ + 10))
        # Slow motion ends well after the longest landing.
        self.tag_volume("SlowMoEnd%d" % k, "Drop", (x, BUS_Y, lip + long_ + 20), (ROAD_WIDTH, 6, 4))
        self.last_drop = lip + long_ + 20
        self.landing_from = land
        self.landing_clear = lip + long_ + 24  # coins only after the end volume
        return land

    def roller_crossing(self, x, z, length, side, count):
        """A platform that the rollers cross from a chute beside it, released by a
        roller volume the bus meets well before the crossing."""
        self.platform(z, length, x)
        k = self.n("rollers")
        # Released as the bus arrives on the platform, the rollers reach the
        # road about when a bus at full speed would reach the crossing.
        cross = z + ROLLER_LEAD
        self.tag_volume("RollerGate%d" % k, "Go", (x, BUS_Y, z + 6), (ROAD_WIDTH, 4, 3))
        # The chute: a slope from high beside the road down to the road's edge.
        chute_len = 18.0
        chute_angle = 25.0
        a = math.radians(chute_angle)
        drop = chute_len * math.sin(a)
        horiz = chute_len * math.cos(a)
        edge = x + side * ROAD_WIDTH / 2
        cx = edge + side * horiz / 2
        self.add("Ramps", box("Chute%d" % k, (cx, drop / 2 - 0.5, cross), (horiz + 0.2, 1, 2 * count * 1.0 + 26),
                              "StRamp", rot=[0, 0, side * chute_angle]))
        for j in range(count):
            rz = cross + (j - (count - 1) / 2) * 3.4
            rx = edge + side * (horiz - 2.5)
            ry = (horiz - 2.5) * math.tan(a) + ROLLER_RADIUS + 0.1
            name = "Roller%d" % j
            self.add("Rollers", {
                "name": name, "tag": "Roller", "position": xyz(rx, ry, rz), "scale": [r3(2 * ROLLER_RADIUS)] * 3,
                "components": [{"type": "Renderer", "shape": "sphere", "materials": ["StRoller"]},
                               {"type": "Collider", "shape": "sphere", "radius": 0.5},
                               {"type": "Rigidbody", "mass": 1500, "isKinematic": True}]})
            self.rollers.append("%s/Rollers/%s" % (self.root, name))
        self.arrows.append((x, z + 15))
        self.arrows.append((x, cross))
        self.arrows.append((x, z + length - 5))
        # Coins before the crossing only: the rollers may come to rest after it.
        self.plain_coins_only(x, z + 12, ROLLER_LEAD - 30)
        return z + length

    def plain_coins_only(self, x, z, length):
        s = 8.0
        while s < length - 8:
            self.coin_spots.append((x, z + s))
            s += 5.0

    def place_coins(self):
        """Greedy: a coin on every spot at least COIN_GAP from coins and volumes,
        skipping spots on landing zones."""
        # The bus standing on the start marker counts as a volume too.
        sx, sz = self.start
        keep_clear = self.tagged + [("Start", (sx, BUS_Y, sz), (2.5, 3, 12))]

        def clear_of_volumes(p):
            c = (p[0], BUS_Y, p[1])
            for _, pos, size in keep_clear:
                if box_distance(c, pos, size) < COIN_GAP:
                    return False
            return True

        for j in self.jumps:
            lo, hi = j["lip"], j["lip"] + j["long"] + 24
            self.coin_spots = [s for s in self.coin_spots if not lo - 20 <= s[1] <= hi]
        for p in self.coin_spots:
            if any(math.dist(p, c) < COIN_GAP for c in self.coins):
                continue
            if not clear_of_volumes(p):
                continue
            self.coins.append(p)
        for k, (cx, cz) in enumerate(self.coins):
            self.add("Coins", {
                "name": "Coin%d" % k, "tag": "Coin", "position": xyz(cx, BUS_Y, cz),
                "components": [{"type": "Collider", "isTrigger": True, "size": COIN_SIZE}],
                "children": [{"name": "Disc", "position": [0, 0.6, 0], "rotation": [0, 0, 90], "scale": [1.6, 0.2, 1.6],
                              "components": [{"type": "Renderer", "shape": "cylinder", "materials": ["StCoin"]}]}]})

    # ------------------------------------------------------------ checks
    def check(self):
        if len(self.coins) < 12:
            raise Problem("course %d: only %d coins fit" % (self.i, len(self.coins)))
        for a in range(len(self.coins)):
            for b in range(a + 1, len(self.coins)):
                if math.dist(self.coins[a], self.coins[b]) < COIN_GAP:
                    raise Problem("course %d: coins %d and %d are too close" % (self.i, a, b))
        if FIREWORKS[self.i] > 10:
            raise Problem("course %d: more than ten fireworks" % self.i)
        if not any(t == "Speed" for t, _, _ in self.tagged):
            raise Problem("course %d: no speed pad" % self.i)
        if self.i in ROLLER_COURSES and len(self.rollers) < 5:
            raise Problem("course %d: fewer than five rollers" % self.i)

    # ------------------------------------------------------------ the course object
    def course_object(self):
        sx, sz = self.start
        children = [{"name": "StartingPoint", "tag": "StartingPoint", "position": xyz(sx, BUS_Y, sz)}]
        for key in ("Road", "Ramps", "Volumes", "Coins", "Rollers", "Scenery"):
            children.append({"name": key, "children": self.groups[key]})
        # What a player sees of the line to drive: arrows in driving order.
        arrows = []
        pts = sorted(set(self.arrows), key=lambda p: p[1])
        for k, (ax, az) in enumerate(pts):
            nxt = pts[k + 1] if k + 1 < len(pts) else (ax, az + 1)
            yaw = math.degrees(math.atan2(nxt[0] - ax, nxt[1] - az))
            arrows.append({"name": "Arrow%02d" % k, "tag": "GuideArrow", "position": xyz(ax, 3.5, az),
                           "rotation": [0, r3(yaw), 0], "scale": [0.6, 0.2, 2],
                           "components": [{"type": "Renderer", "materials": ["StArrow"]}]})
        children.append({"name": "GuideArrows", "children": arrows})
        minx, maxx = self.x0 - COURSE_SPACING / 2 + 10, self.x0 + COURSE_SPACING / 2 - 10
        length = self.end_z + 300
        children.append(volume("Abyss", "CLOSE", (self.x0, ABYSS_Y, self.end_z / 2), (maxx - minx, 10, length)))
        children.append(box("Floor", (self.x0, FLOOR_Y, self.end_z / 2), (maxx - minx, 2, length), "StAbyss"))
        fx, fz = self.finish
        children.append({"name": "FireWork", "active": False, "position": xyz(fx, 12, fz + 10), "children": [
            box("Burst%d" % k, (6 * math.cos(k * 1.3), 2 * math.sin(k * 2.1), 6 * math.sin(k * 1.3)), (2, 2, 2),
                "StFirework", solid=False) for k in range(5)]})
        children.append({"name": "FireWork1", "position": xyz(fx, 0, fz + 20), "children": [
            dict(box("Rocket%d" % k, ((k - FIREWORKS[self.i] / 2) * 3, 8 + (k % 3) * 3, 0), (1, 1, 1), "StFirework",
                     solid=False), active=False) for k in range(FIREWORKS[self.i])]})
        return {"name": "Course%d" % self.i, "active": False, "children": children}


def box_distance(p, centre, size):
    """Distance from a point to an axis-aligned box (the course's volumes are
    axis-aligned but for ramps' small tilt, which only brings them closer)."""
    d = [max(abs(p[k] - centre[k]) - size[k] / 2, 0.0) for k in range(3)]
    return math.sqrt(sum(v * v for v in d))


# ---------------------------------------------------------------- the scene

GM = "/GameManager:GameManager2"


PRAISE = ["Awesome!", "Great jump!", "Stunt master!", "Perfect!"]


def canvas():
    return {"name": "Canvas", "children": [
        {"name": "CoinPanal", "children": [label("CoinIcon", "Coins"), label("Coins", "0")]},
        {"name": "TimerPanal", "active": False, "children": [label("Timer", "")]},
        ui_word(GM, "Pause", "Pause"),
        {"name": "CountDown", "active": False, "components": [{"type": "Image", "sprite": "Three"}]},
    ] + result_panels(GM, "Course complete!", "You crashed!", failed_buttons=[
        button("PaidContinue", GM, "Coinsss", text="Continue for 50 coins"),
        button("FreeContinue", GM, "VideoRD", text="Continue for free"),
        ui_word(GM, "Menu", "Menu")]) + [
        panel("NoCashPanal", [], title="Not enough coins"),
        panel("NoRWDPanal", [], title="No reward available"),
        {"name": "Praise", "children": [label("Praise%d" % k, t, active=False) for k, t in enumerate(PRAISE)]},
        dashboard()]}


WHEELS = [[1.05, -0.3, 3.2], [-1.05, -0.3, 3.2], [1.05, -0.3, -2.8], [-1.05, -0.3, -2.8]]


def bus(courses):
    rollers = [p for c in courses for p in c.rollers]
    wheels = [{"name": "Wheel%d" % k, "position": [w[0], w[1] - 0.4, w[2]], "rotation": [0, 0, 90],
               "scale": [1, 0.35, 1],
               "components": [{"type": "Renderer", "shape": "cylinder", "materials": ["StTyre"]}]}
              for k, w in enumerate(WHEELS)]

    def mesh(name, pos, scale, material):
        return {"name": name, "position": pos, "scale": scale,
                "components": [{"type": "Renderer", "materials": [material]}]}

    return {
        "name": "Bus", "tag": "Player", "active": False, "position": [0, BUS_Y, 0],
        "components": [
            {"type": "Rigidbody", "mass": 10000},
            {"type": "Collider", "size": [2.5, 3, 12], "center": [0, 0.9, 0]},
            {"type": "BusVehicle", "controls": "/BusController", "wheels": WHEELS, "wheelRadius": 0.5,
             "suspensionRestLength": 0.4, "suspensionTravel": 0.25, "suspensionStiffness": 30,
             "suspensionCompression": 3, "suspensionRelaxation": 4, "wheelFriction": 1.2, "rollInfluence": 0.2},
            {"type": "CheckPointManager2",
             "Objects": ["/Canvas/Praise/Praise%d" % k for k in range(len(PRAISE))],
             "check": 20000,
             "rollers": rollers}],
        "children": [
            mesh("BusBody", [0, 0.9, 0], [2.5, 3, 12], "StBodyWhite"),
            mesh("BusD", [1.27, 0.5, 4.4], [0.06, 2.2, 1.2], "StGlass"),
            mesh("BusUPTires", [0, 2.45, 0], [2.3, 0.1, 11], "StTrimGrey"),
            mesh("D02", [1.27, 0.5, -1.5], [0.06, 2.2, 1.2], "StGlass"),
            mesh("D022", [-1.27, 0.5, -1.5], [0.06, 2.2, 1.2], "StGlass"),
            mesh("pintudepan", [0, 0.9, 6.02], [2.4, 2.6, 0.06], "StGlass"),
            mesh("LW", [-1.9, 1.8, 0], [1.4, 0.12, 3], "StTrimGrey"),
            mesh("RW", [1.9, 1.8, 0], [1.4, 0.12, 3], "StTrimGrey"),
            {"name": "Wheels", "children": wheels},
            {"name": "SlowMoBuscam", "active": False, "position": [14, 4, 6], "rotation": [10, -110, 0],
             "components": [{"type": "Camera", "depth": 1}]}]}


SKINS = [("StBodyOrange", "StTrimBlack", "StWingOrange"), ("StBodyPurple", "StTrimWhite", "StWingPurple"),
         ("StBodyTeal", "StTrimYellow", "StWingTeal")]


def game_manager(courses):
    gm = {"type": "GameManager2",
          "Levels": ["/Levels/Course%d" % i for i in range(len(courses))],
          "SkyBoxes": ["StSkyDawn", "StSkyNoon", "StSkyDusk"],
          "Bus": "/Bus",
          "LevelCompeletePanal": "/Canvas/LevelCompeletePanal",
          "LevelFailedPanal": "/Canvas/LevelFailedPanal",
          "LevelPausedPanal": "/Canvas/LevelPausedPanal",
          "NoCashPanal": "/Canvas/NoCashPanal",
          "NoRWDPanal": "/Canvas/NoRWDPanal",
          "ActiveBus": "/Bus",
          "BusController": "/BusController",
          "MainDRVcam": "/MainDRVcam",
          "SlowMoBuscam": "/Bus/SlowMoBuscam",
          "m_timerLabel": "/Canvas/TimerPanal/Timer",
          "StartEng": "/Canvas/Dashboard/StartEngine",
          "SlowMo": "/Bus/SlowMoBuscam",
          "TimerPanal": "/Canvas/TimerPanal",
          "CoinPanal": "/Canvas/CoinPanal",
          "CountDown": "/Canvas/CountDown",
          "Three": "Three", "Two": "Two", "One": "One", "Go": "Go",
          "m_Coin_Lable": "/Canvas/CoinPanal/Coins",
          "Horn": "/Horn",
          "MainSound": "/Music",
          "BusBody": "/Bus/BusBody", "BusD": "/Bus/BusD", "BusUPTires": "/Bus/BusUPTires",
          "D02": "/Bus/D02", "D022": "/Bus/D022", "pintudepan": "/Bus/pintudepan",
          "LW": "/Bus/LW", "RW": "/Bus/RW"}
    for k, (body, trim, _) in enumerate(SKINS):
        n = str(k + 1)
        gm["BusBody" + n] = [body, "StGlass"]
        gm["BusD" + n] = ["StGlass", trim]
        gm["BusUPTires" + n] = [trim]
    gm["D021"], gm["D0221"], gm["D023"] = (["StGlass", t] for _, t, _ in SKINS)
    for k, (_, trim, _) in enumerate(SKINS):
        gm["pintudepan%d" % (k + 1)] = ["StGlass", trim]
    gm["Wings"] = [w for _, _, w in SKINS]
    gm["EndingCam"] = "/Bus/SlowMoBuscam"
    gm["FireWork"] = ["/Levels/Course%d/FireWork" % i for i in range(len(courses))]
    gm["FireWork1"] = ["/Levels/Course%d/FireWork1" % i for i in range(len(courses))]
    return {"name": "GameManager", "components": [gm]}


def scene(courses):
    return level_scene(None, "StSkyNoon", [c.course_object() for c in courses], bus(courses), driving_camera(16, 6),
                       game_manager(courses), [music_source()], canvas())


# ---------------------------------------------------------------- output

def build_courses():
    courses = []
    for i, plan in enumerate(read_rows(COURSES, COURSE_FIELDS, "course")):
        c = Course(i, plan)
        c.check()
        courses.append(c)
    return courses


def build(flags):
    courses = build_courses()
    lines = []
    for c in courses:
        tags = {}
        for t, _, _ in c.tagged:
            tags[t] = tags.get(t, 0) + 1
        jumps = ", ".join("%s %.0f m (flies %.0f-%.0f)" % ("pad" if j["pad"] else "own", j["gap"], j["short"], j["long"])
                          for j in c.jumps)
        lines.append("course %d %-15s %4.0f m, %2d coins, %d rollers, %s | %s" % (
            c.i, c.plan["name"], c.end_z, len(c.coins), len(c.rollers),
            " ".join("%s=%d" % kv for kv in sorted(tags.items())), jumps))
    return (None if "--check" in flags else scene(courses)), lines


if __name__ == "__main__":
    sys.exit(run_tool("stunt_levels", build, OUT, flags=("--check",)))
