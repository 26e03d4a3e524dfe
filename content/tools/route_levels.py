#!/usr/bin/env python3
"""Writes scenes/sample_scene.json, the route scene, from the level table below.

The route levels are laid out as roads of straight legs joined by turns. This
tool turns each level's legs and events into the scene's objects (road strips,
route markers in driving order, turn prompts, stops with their passengers,
hazards), fills in the level controller, the guidance and the trigger handler
on the bus, and checks the result the way a driver would meet it:

  - the driving line (start, then every route marker in order) stays on the
    road with room for the bus on both sides;
  - route markers are 10-40 m apart and a stop leaves 20 m before the next one;
  - barriers stay clear of the driving line, and traffic too away from its
    junction;
  - a junction lies on a straight stretch away from the stops, and its car
    is in the crossing at the time the table gives (when a bus driving the
    route gets there);
  - a rock trap's rocks land on the road in the bus's lane, far enough past
    its volume for a careful driver to stop, and leave a lane free beside
    them;
  - crates stand on the road's edge after the first pick-up, clear of the
    driving line but within reach of a line that cuts in;
  - every route is 300-700 m long;
  - walks fit the stop sequences' fixed waits.

Markers copy local values onto the bus, so every level container is kept at
the identity transform and positions below are world positions.

Run it from anywhere after changing the table: python3 content/tools/route_levels.py
(an optional argument names another output file; the tests use it to check that
the scene file in content/ is what this table gives). With --no-traffic the
scene is written without the traffic cars: content/tools/junction_times.py
uses that to time a bus driving the route to each junction.

Index of sections: the level table; geometry; a level's layout (class Level:
its road, markers, stops, hazards and checks); the scene (canvas, bus, level
controller); output.
"""
import json
import math
import os
import sys

import world_kit as kit
from scene_writer import (BUS_Y, RESULT_PANELS, Problem, add, button, dashboard, dist, driving_camera, driving_paths,
                          fwd, hidden_picture, in_frame, instruction_panel, label, level_canvas, level_scene, mesh,
                          paths, player_bus, r3, right, rot, seg_dist, ui_word, vec)
from scene_writer import LEGS, Field, read_pieces, read_rows, run_tool
from buses import ROUTE_BUSES, profile_objects

HERE = os.path.dirname(os.path.abspath(__file__))
NO_TRAFFIC = False  # --no-traffic: leave the cars out (for timing the junctions)
OUT = os.path.join(HERE, "..", "scenes", "sample_scene.json")

ROAD_WIDTH = 10.0
CORNER_RADIUS = 15.0       # the bus turns on about 10-12 m; corners are rounded wider
MAX_MARKER_GAP = 35.0
MIN_MARKER_GAP = 10.0
CORNER_MARKER_DEPTH = 2.0
# A turn prompt sits this far before the corner's first marker: at the 14 m/s
# of a straight, the voice is heard three seconds before the bus must turn.
TURN_PROMPT_BEFORE = 45.0
BUS_HALF_WIDTH = 1.25

# The town every route runs through: a grid of streets 100 m apart, blocks of
# buildings between them behind a pavement, its four outer corners rounded
# into long curves, and one roundabout.
GRID = [-300.0, -200.0, -100.0, 0.0, 100.0, 200.0, 300.0]
CURVE_RADIUS = 40.0         # the town's outer corners
TURN_RADIUS = 16.0          # a route's turn at a junction: round the kerb's corner with room for the bus
RING_STEP_IN = 15.0         # onto the ring this many degrees round from the way in
YARD_DEPTH = 14.0           # the petrol station's yard behind the pavement
CLIFF_DEPTH = 6.0
CORNER_HOUSE = 14.0         # the house closing each corner of a junction, square
ARC_STEP = 30.0             # degrees per piece of the town's kerbs and roads round its corners and curves
CLIFF_HEIGHT = 11.0
LINE_CLEAR = BUS_HALF_WIDTH + 1.0   # from the driving line to a kerb or anything solid
ROUNDABOUT = (100.0, 100.0)
RING_RADIUS = 14.0          # of the ring's centre line
RING_ENTRY = 26.0           # entry and exit markers this far from the roundabout's centre
PAVEMENT = 3.0              # between a street's edge and the building line

# Clearances from the driving line (m), measured to the nearest face.
CLEAR_DAMAGE = 6.0
BARRIER_OFF = 7.2      # a barrier's centre from the street's centre line: on the pavement
CLEAR_TRAFFIC = 10.0   # the traffic loop away from its junction

# Junctions: the traffic car's loop crosses the route in two lanes, one each
# side of the junction's centre, and runs this far out either side.
LANE_OFFSET = 3.0
LOOP_REACH = 30.0
LOOP_END_RADIUS = 3.0
JUNCTION_BOX = 12.0        # the part of the loop that may come near the driving line
JUNCTION_STRAIGHT = 25.0   # straight road before and after a junction
JUNCTION_FROM_STOP = 30.0

# Crates stand on the inside edge of a corner: this far from the corner's chord.
CRATE_OFFSET = 3.8
CRATE_CLEAR = (BUS_HALF_WIDTH + 1.5, BUS_HALF_WIDTH + 3.0)  # nearest face from the line

# Rock traps: how far past the volume a careful driver needs to stop, and the
# lane (bus and a margin each side) that must stay free beside fallen rocks.
ROCK_STOPPING_ROOM = 25.0
ROCK_PASS_LANE = 2 * (BUS_HALF_WIDTH + 1.3)
ROCK_MEET_OVERLAP = 0.3    # a rock reaches this far into the bus's lane on the line
ROCK_PERCH_ABOVE = 6.0     # perched rocks hang above the bus's roof

# Walks: speeds (units/s) of the passenger prefabs and the stop sequences' fixed waits.
BOARD_SPEED = 2.0
ALIGHT_SPEED = 3.0
BOARD_WAIT = 12.0
ALIGHT_WAIT = 10.0

# Positions in the bus's frame (x right, z forward; y from the bus's origin).
SEATS = [(-0.6, 2.5), (0.6, 1.0), (-0.6, -0.5), (0.6, -2.0), (-0.6, -3.5)]
SEAT_Y = -0.55
# Where waiting passengers stand, in the stop's frame (ground level).
WAITING_SPOTS = [(6.3, 3.0), (6.9, 4.6), (6.3, 6.0), (7.0, 1.6)]
# The stop prefab's walk points, in the stop's frame (must match prefabs/bus_stop.json).
BOARD_POINTS = [(2.2, 0.0, 4.4), (0.7, 0.65, 4.4), (0.0, 0.65, 1.5)]
ALIGHT_POINTS = [(0.7, 0.65, 4.4), (2.2, 0.0, 4.4)]
ALIGHT_SPOTS = [(6.8, 0.0, 0.5), (6.8, 0.0, 2.0), (6.8, 0.0, 3.5), (7.6, 0.0, 1.2), (7.6, 0.0, 2.8)]

SHIRTS = ["ShirtRed", "ShirtGreen", "ShirtYellow", "ShirtPurple"]

# The levels: routes through the town. start: (x, z, yaw) on a street; legs:
# straight lengths (m) along the streets and turns at the town's junctions
# ("L", "R"; and "S", straight on round the roundabout), which become a
# junction turn, a long curve at the town's outer corners, or a way round the
# roundabout. Events sit on a leg at a distance from its start: "pick"/"pick1"
# stops with their passenger count, "straight" prompts for a crossing,
# barriers on a side (+1 right, -1 left of the driving direction). "end" is
# the last marker's tag.
# Hazards a player must respect:
#   traffic: a junction on a leg whose car crosses the route from the right in
#     its near lane at game time `meet` (s), when a bus driving the route gets
#     there (timed with content/tools/junction_times.py), and back in the far
#     lane half a lap later;
#   rocks: a rock trap's volume on a leg; its rocks fall into the bus's lane
#     30-42 m further on;
#   crates: corners (by index) with a pile of crates on their inside edge.
LEVELS = [
    dict(  # 0: warm-up, every prompt once or more
        instruction="Warm-up drive: follow the arrows to the finish line and listen for the turn prompts.",
        start=(-200, -240, 0), legs=[140, "R", 200, "L", 70], end="Finish",
        straight=[(1, 100)]),
    dict(  # 1
        instruction="Pick up the three passengers waiting at the bus stop, then drop them at the terminal.",
        start=(200, -280, 0), legs=[180, "L", 100, "R", 140], end="Drop",
        pick=(0, 50, 3)),
    dict(  # 2
        instruction="Drive through the depot gates to the stop, pick up the passengers and take them to the terminal.",
        start=(-300, -200, 0), legs=[200, "R", 100, "L", 100, "R", 150], end="Drop",
        pick=(0, 60, 2), gates="OPEN"),
    dict(  # 3
        instruction="Watch for the car crossing at the junction and keep off the barriers. Pick up and drop off your passengers.",
        start=(100, -290, 0), legs=[190, "R", 200, "L", 200, "L", 60], end="Drop",
        pick=(0, 45, 3), drop_gate="OPEN1",
        traffic=[dict(leg=1, at=100, meet=57.4)], barriers=[(1, 45, -1), (1, 150, 1), (2, 100, 1)],
        crates=[(2, 40, -1), (3, 45, 1)]),
    dict(  # 4
        instruction="Falling rocks on the hill road! Pick up the passengers and take them to the terminal.",
        start=(-100, -260, 0), legs=[160, "L", 200, "R", 200, "R", 140], end="Drop",
        pick=(0, 30, 2), drop_gate="OPEN2",
        rocks=[(1, 36)]),
    dict(  # 5
        instruction="Busy streets: pick up four passengers and drop them off. Give way at the junction, keep clear of the barriers and go straight on at the roundabout.",
        start=(0, -290, 0), legs=[190, "R", 100, "L", 200, "S", 100, "R", 100, "L", 70], end="Drop",
        pick=(0, 45, 4), drop_gate="OPEN3",
        traffic=[dict(leg=2, at=100, meet=66.6)], barriers=[(2, 45, -1), (2, 150, -1), (4, 60, 1)]),
    dict(  # 6
        instruction="Low on fuel: take the ring road and the roundabout to the petrol pump and turn the engine off to refuel.",
        start=(-240, -300, 90), legs=[540, "L", 200, "L", 200, "R", 200, "R", 100, "L", 100, "R", 60], end="Pump",
        straight=[(0, 340)]),
    dict(  # 7
        instruction="Two stops today: pick up the passengers at both stops, take the roundabout, then drop everyone at the terminal.",
        start=(-290, 200, 90), legs=[190, "R", 100, "L", 200, "R", 100, "L", 60], end="Drop",
        pick=(0, 45, 2), pick1=(2, 60, 2),
        crates=[(1, 50, 1), (2, 120, -1)]),
    dict(  # 8
        instruction="Two stops and heavy traffic: collect everyone and take them to the terminal.",
        start=(290, -200, -90), legs=[190, "R", 200, "L", 100, "R", 100, "L", 140], end="Drop",
        pick=(0, 45, 2), pick1=(2, 55, 2),
        traffic=[dict(leg=1, at=100, meet=56.8)], barriers=[(1, 45, -1), (1, 150, -1), (4, 50, 1)]),
    dict(  # 9
        instruction="Last run: pick up the passengers and bring them across town to the finish line. Mind the falling rocks!",
        start=(-300, -100, 0), legs=[400, "R", 300, "R", 100, "L", 200, "R", 300, "L", 80], end="Finish",
        pick=(0, 70, 3), rocks=[(1, 120)], straight=[(1, 200)]),
]


# What a level of the table may give (see the notes above the table).
LEVEL_FIELDS = [Field("instruction", str, True), Field("start", tuple, True), Field("legs", list, True),
                Field("end", str, True), Field("straight", list), Field("pick", tuple), Field("pick1", tuple),
                Field("gates", str), Field("drop_gate", str), Field("traffic", list), Field("barriers", list),
                Field("crates", list), Field("rocks", list)]


# ---------------------------------------------------------------- geometry

def yaw_of(d):
    return math.degrees(math.atan2(d[0], d[1]))


def line_dist(p, line):
    return min(seg_dist(p, line[i], line[i + 1]) for i in range(len(line) - 1))


def rect_outline(center, yaw, width, length, step=0.5):
    """Points on the outline of a w x l rectangle (for clearance checks)."""
    pts = []
    hw, hl = width / 2, length / 2
    n = max(2, int(length / step))
    for i in range(n + 1):
        z = -hl + length * i / n
        pts += [in_frame(center, yaw, -hw, z), in_frame(center, yaw, hw, z)]
    m = max(2, int(width / step))
    for i in range(m + 1):
        x = -hw + width * i / m
        pts += [in_frame(center, yaw, x, -hl), in_frame(center, yaw, x, hl)]
    return pts


# ---------------------------------------------------------------- the town

def norm_yaw(y):
    return (y + 180) % 360 - 180


def on_grid(v):
    return any(abs(v - g) < 1e-6 for g in GRID)


def on_street(p, yaw):
    """Whether p lies on a street of the town running along yaw (a multiple of 90)."""
    north = abs(math.sin(math.radians(yaw))) < 1e-6
    across, along = (p[0], p[1]) if north else (p[1], p[0])
    return on_grid(across) and GRID[0] - 1e-6 <= along <= GRID[-1] + 1e-6


def at_crossing(p):
    """Whether p is where two streets cross (the roundabout is no crossing)."""
    return on_grid(p[0]) and on_grid(p[1]) and dist(p, ROUNDABOUT) > 1


def outer_corner(p):
    return abs(abs(p[0]) - GRID[-1]) < 1e-6 and abs(abs(p[1]) - GRID[-1]) < 1e-6


def ring_point(bearing):
    return add(ROUNDABOUT, fwd(bearing), RING_RADIUS)


def corner_at(c, yaw_in, yaw_out, name):
    """The corner a route takes at c from yaw_in to yaw_out: its kind and the
    points the bus drives through, from the first (on the leg in) to the last
    (on the leg out); None where the town has no such corner."""
    f0, f1 = fwd(yaw_in), fwd(yaw_out)
    if dist(c, ROUNDABOUT) < 1e-6:
        # Round the island anticlockwise seen from above: onto the ring a
        # little right of the way in, every 45 degrees round it, and off it a
        # little before the way out.
        b, last = yaw_in + 180 - RING_STEP_IN, yaw_out + RING_STEP_IN
        span = (b - last) % 360
        n = max(1, round(span / 45))
        ring = [ring_point(b - span * k / n) for k in range(n + 1)]
        return dict(kind="roundabout", centre=c, points=[add(c, f0, -RING_ENTRY)] + ring + [add(c, f1, RING_ENTRY)])
    if name == "S" or not (on_grid(c[0]) and on_grid(c[1])):
        return None
    radius, steps, kind = (CURVE_RADIUS, 4, "curve") if outer_corner(c) else (TURN_RADIUS, 2, "junction")
    o = add(add(c, f0, -radius), f1, radius)
    pts = []
    for j in range(steps + 1):
        th = math.radians(90.0 * j / steps)
        pts.append(add(add(o, f1, -radius * math.cos(th)), f0, radius * math.sin(th)))
    # At an outer corner only the turn that follows the town's edge round: any other leaves the town.
    if kind == "curve" and not all(abs(q) <= GRID[-1] + 1e-6 for q in pts[2]):
        return None
    return dict(kind=kind, centre=c, points=pts)


def node_kind(x, z):
    if dist((x, z), ROUNDABOUT) < 1e-6:
        return "roundabout"
    if outer_corner((x, z)):
        return "curve"
    edge = GRID[-1]
    return "T" if abs(abs(x) - edge) < 1e-6 or abs(abs(z) - edge) < 1e-6 else "X"


def node_reach(kind):
    """How far a node's piece reaches from its centre along each street."""
    return {"X": ROAD_WIDTH / 2 + kit.CORNER_RADIUS, "T": ROAD_WIDTH / 2 + kit.CORNER_RADIUS,
            "roundabout": RING_RADIUS + ROAD_WIDTH / 2 + kit.CORNER_RADIUS, "curve": CURVE_RADIUS}[kind]


class TownPlan:
    """The town built with the world kit: a junction, curve or roundabout at
    every node of the street grid, straights between them, and what stands
    behind the pavements. Stops get a low kerb at their bay; a rock trap's cliff
    and the petrol station stand in gaps of the building rows."""

    def __init__(self, stops, cliffs, yards):
        kit.coarse_arcs(ARC_STEP)
        self.town = kit.Town("route town")
        self.streets = []   # (piece, line kind "x"/"z", fixed coordinate, from, to)
        self.cliffs = []
        edge = GRID[-1]
        t = self.town
        for x in GRID:
            for z in GRID:
                kind = node_kind(x, z)
                e = node_reach("X")
                if kind == "X":
                    t.junction("Cross%+.0f%+.0f" % (x, z), (x, z - e), 0, "X")
                elif kind == "roundabout":
                    t.roundabout("Roundabout", (x, z - node_reach(kind)), 0, RING_RADIUS, (-90, 0, 90))
                elif kind == "T":
                    # entered from inside the town, heading out to the edge
                    yaw = 0 if z == edge else 180 if z == -edge else 90 if x == edge else -90
                    t.junction("Tee%+.0f%+.0f" % (x, z), add((x, z), fwd(yaw), -e), yaw, "T")
                else:
                    # along the x street towards the corner, then round onto the z street
                    sx, sz = (1 if x > 0 else -1), (1 if z > 0 else -1)
                    yaw = 0 if sz > 0 else 180
                    turn = -90 if sx * sz > 0 else 90
                    t.curve("Curve%+.0f%+.0f" % (x, z), (x, z - sz * CURVE_RADIUS), yaw, CURVE_RADIUS, turn)
        for line in GRID:
            for a, b in zip(GRID, GRID[1:]):
                for axis in ("x", "z"):
                    p, q = ((line, a), (line, b)) if axis == "x" else ((a, line), (b, line))
                    ra, rb = node_reach(node_kind(*p)), node_reach(node_kind(*q))
                    yaw = 0.0 if axis == "x" else 90.0
                    start = add(p, fwd(yaw), ra)
                    length = b - a - ra - rb
                    name = "Street%s%+.0f_%+.0f" % (axis.upper(), line, a)
                    gaps = [(side, s0 - (a + ra), s1 - (a + ra)) for side, s0, s1 in stops.get((axis, line, a + ra), [])]
                    piece = t.straight(name, start, yaw, length, gaps=gaps)
                    self.streets.append((piece, axis, line, a + ra, b - rb))
        # What stands behind the pavements: houses in the town, a hedge round its outside.
        for piece, axis, line, s0, s1 in self.streets:
            for side in ("left", "right"):
                out = self.outward(axis, line, side)
                key = (axis, line, s0, side)
                gaps = [(g0 - s0, g1 - s0) for g0, g1 in cliffs.get(key, []) + yards.get(key, [])]
                t.line(piece, side, "hedge" if out else "buildings", gaps=gaps, seed=int(line + s0) % 97)
        for (axis, line, s0, side), spans in yards.items():
            piece = self.street_at(axis, line, s0)
            for g0, g1 in spans:
                self.yard(piece, side, g0 - s0, g1 - s0)
        for (axis, line, s0, side), spans in cliffs.items():
            for g0, g1 in spans:
                self.cliff(self.street_at(axis, line, s0), side, g0 - s0, g1 - s0)
        # A house on each corner of a junction closes the corner behind its
        # round, where the rows of the two streets end.
        back = ROAD_WIDTH / 2 + kit.KERB_WIDTH + kit.PAVEMENT_WIDTH
        for piece in t.pieces:
            if not (piece.name.startswith("Cross") or piece.name.startswith("Tee")):
                continue
            kit.leave_corners_to_rows(piece)
            if piece.name.startswith("Tee"):
                t.line(piece, "top", "hedge")
            x, z = piece.centre
            for sx in (-1, 1):
                for sz in (-1, 1):
                    if abs(x + sx * back) > edge or abs(z + sz * back) > edge:
                        continue  # outside the town: the hedge across the T's top closes it
                    a = (x + sx * (back + CORNER_HOUSE), z + sz * back)
                    b = (x + sx * back, z + sz * back)
                    left = (-(b[1] - a[1]), b[0] - a[0])  # a quarter turn left of a->b
                    if left[1] * sz < 0:
                        a, b = b, a
                    t.block("%s_Corner%+d%+d" % (piece.name, sx, sz), a, b, CORNER_HOUSE, "buildings")
        t.enclose("buildings")
        self.solid_index = RectIndex(self.solid_rects())
        self.road_index = RectIndex([r for pc in t.pieces for r in pc.road] + t.extra_road)

    def outward(self, axis, line, side):
        """Whether a side of a street looks out of the town."""
        edge = GRID[-1]
        if abs(abs(line) - edge) > 1e-6:
            return False
        # x streets run north: their right side is east; z streets run east: their right side is south.
        sign = (1 if side == "right" else -1) * (1 if axis == "x" else -1)
        return sign * line > 0

    def street_at(self, axis, line, s0):
        for piece, ax, ln, a, _ in self.streets:
            if ax == axis and abs(ln - line) < 1e-6 and abs(a - s0) < 1e-6:
                return piece
        raise Problem("no street %s %.0f from %.0f" % (axis, line, s0))

    def _behind(self, piece, side, g0, g1, depth):
        start, yaw, length, off = piece.sides[side]
        sign = 1 if off > 0 else -1
        a = add(add(start, fwd(yaw), g0), right(yaw), off)
        b = add(add(start, fwd(yaw), g1), right(yaw), off)
        return a, b, yaw, sign

    def yard(self, piece, side, g0, g1):
        """A gravel yard behind the pavement, closed by houses behind it."""
        a, b, yaw, sign = self._behind(piece, side, g0, g1, YARD_DEPTH)
        mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
        self.town.lot("%s_Yard" % piece.name, add(mid, right(yaw), sign * YARD_DEPTH / 2), yaw, YARD_DEPTH, g1 - g0)
        fa, fb = add(a, right(yaw), sign * YARD_DEPTH), add(b, right(yaw), sign * YARD_DEPTH)
        # A row stands on the left of its line, the street on its right.
        row = (fb, fa) if sign > 0 else (fa, fb)
        self.town.block("%s_YardBack" % piece.name, row[0], row[1], 14.0, "buildings")

    def cliff(self, piece, side, g0, g1):
        """The rock face of a trap's hill road fills a gap in the row: solid, as the houses are."""
        a, b, yaw, sign = self._behind(piece, side, g0, g1, CLIFF_DEPTH)
        mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
        c = add(mid, right(yaw), sign * CLIFF_DEPTH / 2)
        self.town.extra_solid.append(kit.Rect(c, yaw, CLIFF_DEPTH, g1 - g0))
        self.cliffs.append({"name": "%s_Cliff" % piece.name, "position": vec(c, CLIFF_HEIGHT / 2), "rotation": rot(yaw),
                            "scale": [CLIFF_DEPTH, CLIFF_HEIGHT, r3(g1 - g0)],
                            "components": [{"type": "Collider", "size": [1, 1, 1]},
                                           {"type": "Renderer", "materials": ["Cliff"]}]})

    def scene_object(self):
        o = self.town.scene_object()
        if self.cliffs:
            o["children"].append({"name": "Cliffs", "children": self.cliffs})
        return o

    def road_rects(self):
        return [(r.centre, r.yaw, r.width, r.length) for pc in self.town.pieces for r in pc.road] + \
            [(r.centre, r.yaw, r.width, r.length) for r in self.town.extra_road]

    def solid_rects(self):
        return [r for pc in self.town.pieces for r in pc.solid] + self.town.extra_solid


def street_place(p, yaw, x, z0, z1):
    """Where a stretch beside a driver at p heading yaw lies on the town's street
    pieces: the street's key (axis, line, start of its piece), the side ("left"
    or "right" of the piece, which runs north or east) that is `x` to the
    driver's right (sign only), and the stretch z0..z1 ahead of p as
    coordinates along the street."""
    axis = "x" if abs(math.sin(math.radians(yaw))) < 1e-6 else "z"
    line, along = (p[0], p[1]) if axis == "x" else (p[1], p[0])
    ahead = (math.cos(math.radians(yaw)) if axis == "x" else math.sin(math.radians(yaw))) > 0.5
    side = "right" if (x > 0) == ahead else "left"
    lo, hi = (along + z0, along + z1) if ahead else (along - z1, along - z0)
    for a, b in zip(GRID, GRID[1:]):
        if a <= along <= b:
            ra = node_reach(node_kind(*((line, a) if axis == "x" else (a, line))))
            rb = node_reach(node_kind(*((line, b) if axis == "x" else (b, line))))
            if lo < a + ra or hi > b - rb:
                return None
            return (axis, line, a + ra), side, lo, hi
    return None


class RectIndex:
    """The town's rectangles (kit Rects) in 20 m buckets: whether one covers a
    point, and the distance from a point to the nearest."""
    CELL = 20.0

    def __init__(self, rects):
        self.buckets = {}
        for r in rects:
            x0, z0, x1, z1 = r.bounds()
            for i in range(int(math.floor(x0 / self.CELL)), int(math.floor(x1 / self.CELL)) + 1):
                for j in range(int(math.floor(z0 / self.CELL)), int(math.floor(z1 / self.CELL)) + 1):
                    self.buckets.setdefault((i, j), []).append(r)

    def nearest(self, p, reach):
        best = None
        i0, j0 = int(math.floor(p[0] / self.CELL)), int(math.floor(p[1] / self.CELL))
        n = int(math.ceil(reach / self.CELL))
        for i in range(i0 - n, i0 + n + 1):
            for j in range(j0 - n, j0 + n + 1):
                for r in self.buckets.get((i, j), ()):
                    x, z = r.local(p)
                    d = math.hypot(max(abs(x) - r.width / 2, 0.0), max(abs(z) - r.length / 2, 0.0))
                    if best is None or d < best:
                        best = d
        return best if best is not None else reach

    def covers(self, p):
        key = (int(math.floor(p[0] / self.CELL)), int(math.floor(p[1] / self.CELL)))
        return any(r.contains(p) for r in self.buckets.get(key, ()))


# ---------------------------------------------------------------- a level's layout

class Level:
    def __init__(self, index, layout):
        self.i = index
        self.layout = layout
        self.root = "/Levels/Level%d" % index
        self.objects = {k: [] for k in ("Roads", "Route", "Turns", "Stops", "Hazards")}
        self.keep_out = []   # (points, needed clearance, what) checked against the driving line
        self.avoid = []      # outlines of hazards' ground that scenery keeps away from
        self.road_rects = []  # (center, yaw, width, length)
        self.stops = {}       # "pick", "pick1", "drop", "pump" -> info
        self.build_legs()
        self.plan_markers()

    def wants(self):
        """What this level needs of the town: (bays, cliffs, yards), each a list of
        (street key, side, from, to) along the street: a low kerb at each bus
        stop, a rock face where a trap stands, a yard for the petrol station."""
        bays, cliffs, yards = [], [], []
        for m in self.markers:
            if m["tag"] in ("Pick", "Pick1", "Drop"):
                bays.append(self.place(m["pos"], m["yaw"], 1, -9, 13, "the %s stop" % m["tag"]))
            elif m["tag"] == "Pump":
                yards.append(self.place(m["pos"], m["yaw"], 1, -12, 12, "the petrol station"))
        trap = rock_trap_layout()
        for k, (leg, s) in enumerate(self.layout.get("rocks", [])):
            cz, length = trap["cliff"]
            cliffs.append(self.place(self.point(leg, s), self.legs[leg]["yaw"], 1, cz - length / 2, cz + length / 2,
                                     "rock trap %d" % k))
        return bays, cliffs, yards

    def place(self, p, yaw, x, z0, z1, what):
        at = street_place(p, yaw, x, z0, z1)
        if at is None:
            self.fail("%s does not fit on one street between its junctions", what)
        return at

    # legs and corners
    def build_legs(self):
        """The legs along the town's streets from the start, and the corner at
        each turn: a junction turn, one of the town's long curves, or a way
        round the roundabout, each as the points the bus drives through."""
        x, z, yaw = self.layout["start"]
        legs, p, yaw = [], (float(x), float(z)), float(yaw)
        turns = []
        pieces = [("turn", "S") if item == "S" else item for item in self.layout["legs"]]
        for kind, args in read_pieces(pieces, LEGS, "level %d: legs" % self.i):
            if kind == "turn":
                side = args["side"]
                if side not in ("L", "R", "S"):
                    raise Problem("level %d: a turn is \"L\", \"R\" or \"S\", not %r" % (self.i, side))
                turns.append((side, yaw))
                yaw = norm_yaw(yaw + {"L": -90.0, "R": 90.0, "S": 0.0}[side])
            else:
                e = add(p, fwd(yaw), args["length"])
                legs.append(dict(start=p, end=e, yaw=yaw, length=float(args["length"])))
                p = e
        if len(turns) != len(legs) - 1:
            raise Problem("level %d: legs and turns must alternate" % self.i)
        self.corners = []
        for k, (name, yaw_in) in enumerate(turns):
            c = legs[k]["end"]
            corner = corner_at(c, yaw_in, legs[k + 1]["yaw"], name)
            if corner is None:
                self.fail("turn %d at (%.0f, %.0f) is not at a junction of the town", k, c[0], c[1])
            t = dist(corner["points"][0], c)
            legs[k]["turn_after"] = (name, t)
            legs[k + 1]["tangent_before"] = dist(corner["points"][-1], c)
            self.corners.append(corner)
        for k, lg in enumerate(legs):
            if not on_street(lg["start"], lg["yaw"]) or not on_street(lg["end"], lg["yaw"]):
                self.fail("leg %d does not run along a street of the town", k)
        self.legs = legs
        self.start = (legs[0]["start"], legs[0]["yaw"])

    def point(self, leg, s):
        lg = self.legs[leg]
        return add(lg["start"], fwd(lg["yaw"]), s)

    # the route markers in driving order
    def plan_markers(self):
        events = {}  # leg -> list of (s, tag, key)
        for key, tag in (("pick", "Pick"), ("pick1", "Pick1")):
            if key in self.layout:
                leg, s, _ = self.layout[key]
                events.setdefault(leg, []).append((float(s), tag, key))
        markers = []  # dicts: pos, yaw, tag, key
        last = len(self.legs) - 1
        for li, lg in enumerate(self.legs):
            fixed = []
            if "tangent_before" in lg:
                fixed.append((lg["tangent_before"], "CheckPoint", "corner"))
            fixed += events.get(li, [])
            if li < last:
                fixed.append((lg["length"] - lg["turn_after"][1], "CheckPoint", "corner"))
            else:
                fixed.append((lg["length"], self.layout["end"], "end"))
            fixed.sort()
            prev = 0.0 if li == 0 else None
            for s, tag, key in fixed:
                if prev is not None:
                    gap = s - prev
                    n = max(0, math.ceil(gap / MAX_MARKER_GAP) - 1)
                    for k in range(1, n + 1):
                        markers.append(dict(pos=self.point(li, prev + gap * k / (n + 1)), yaw=lg["yaw"],
                                            tag="CheckPoint", key="fill"))
                markers.append(dict(pos=self.point(li, s), yaw=lg["yaw"], tag=tag, key=key, leg=li, s=s))
                prev = s
            if li < last:  # round the corner
                for q in self.corners[li]["points"][1:-1]:
                    markers.append(dict(pos=q, yaw=lg["yaw"], tag="CheckPoint", key="arc"))
        # A CheckPoint's arrow points at the next marker.
        for k, m in enumerate(markers):
            if m["tag"] == "CheckPoint" and k + 1 < len(markers):
                d = (markers[k + 1]["pos"][0] - m["pos"][0], markers[k + 1]["pos"][1] - m["pos"][1])
                m["yaw"] = yaw_of(d)
        self.markers = markers
        self.line = [self.start[0]] + [m["pos"] for m in markers]

    # ------------------------------------------------------------ objects
    def build(self, plan):
        self.road_rects = plan.road_rects()
        self.roads = plan.road_index
        self.solids = plan.solid_index
        self.build_route()
        self.build_turn_prompts()
        self.build_stops()
        self.build_hazards()
        self.check()

    def build_route(self):
        for k, m in enumerate(self.markers):
            o = {"prefab": "prefabs/route_marker.json", "name": "M%02d" % k, "tag": m["tag"],
                 "position": vec(m["pos"], BUS_Y), "rotation": rot(m["yaw"])}
            if m["tag"] in ("Pick", "Pick1", "Drop", "Pump"):
                o["overrides"] = {":Collider.size": [ROAD_WIDTH, 4, 8]}
            elif m["key"] in ("corner", "arc"):
                # Round a corner the markers come close and turn: thin volumes, so
                # a bus standing in one is not already in the next.
                o["overrides"] = {":Collider.size": [ROAD_WIDTH, 4, CORNER_MARKER_DEPTH]}
            if m["tag"] == "Finish":
                o["children"] = finish_arch()
            self.objects["Route"].append(o)

    def build_turn_prompts(self):
        n = 0
        for li, lg in enumerate(self.legs):
            if "turn_after" not in lg:
                continue
            name, t = lg["turn_after"]
            s = lg["length"] - t - TURN_PROMPT_BEFORE
            if s < lg.get("tangent_before", 0.0) + 5:
                self.fail("leg %d is too short to give the turn prompt %.0f m before its corner", li,
                          TURN_PROMPT_BEFORE)
            tag = {"L": "Left", "R": "Right", "S": "Straight"}[name]
            self.turn_prompt("Turn%d" % n, tag, self.point(li, s), lg["yaw"])
            n += 1
        # Straight on over a crossing: the prompt comes as early before it.
        for li, s in self.layout.get("straight", []):
            c = self.point(li, s)
            if not at_crossing(c):
                self.fail("the straight-on prompt of leg %d is not for a crossing", li)
            if s - TURN_PROMPT_BEFORE < self.legs[li].get("tangent_before", 0.0) + 5:
                self.fail("leg %d is too short to give the straight-on prompt before its crossing", li)
            self.turn_prompt("Turn%d" % n, "Straight", self.point(li, s - TURN_PROMPT_BEFORE), self.legs[li]["yaw"])
            n += 1

    def turn_prompt(self, name, tag, pos, yaw):
        self.objects["Turns"].append({"prefab": "prefabs/turn_marker.json", "name": name, "tag": tag,
                                      "position": vec(pos, BUS_Y), "rotation": rot(yaw)})

    # stops
    def stop_instance(self, name, pos, yaw, marker_tag):
        return {"prefab": "prefabs/bus_stop.json", "name": name,
                "overrides": {"Marker.tag": marker_tag, "Marker.position": vec(pos, BUS_Y),
                              "Marker.rotation": rot(yaw), "Site.position": vec(pos, 0),
                              "Site.rotation": rot(yaw)},
                "children": []}

    def build_stops(self):
        for m in self.markers:
            if m["tag"] in ("Pick", "Pick1"):
                key = "pick" if m["tag"] == "Pick" else "pick1"
                name = "FirstStop" if key == "pick" else "SecondStop"
                count = self.layout[key][2]
                inst = self.stop_instance(name, m["pos"], m["yaw"], "Go" if key == "pick" else "Go1")
                path = "%s/Stops/%s" % (self.root, name)
                inst["children"].append(self.waiting_group(path, m["pos"], m["yaw"], count))
                self.stops[key] = dict(path=path, pos=m["pos"], yaw=m["yaw"], count=count)
                if key == "pick" and self.layout.get("gates") == "OPEN":
                    inst["children"] += self.gate_pair(m["pos"], m["yaw"])
                self.objects["Stops"].append(inst)
            elif m["tag"] == "Drop":
                inst = self.stop_instance("Terminal", m["pos"], m["yaw"], "Stop")
                path = "%s/Stops/Terminal" % self.root
                self.stops["drop"] = dict(path=path, pos=m["pos"], yaw=m["yaw"])

                if "drop_gate" in self.layout:
                    inst["children"] += self.single_gate(m["pos"], m["yaw"], self.layout["drop_gate"])
                self.objects["Stops"].append(inst)
            elif m["tag"] == "Pump":
                self.objects["Stops"].append({
                    "prefab": "prefabs/petrol_pump.json", "name": "Pump",
                    "overrides": {"Marker.position": vec(m["pos"], BUS_Y), "Marker.rotation": rot(m["yaw"]),
                                  "Site.position": vec(m["pos"], 0), "Site.rotation": rot(m["yaw"])}})
                self.stops["pump"] = dict(path="%s/Stops/Pump" % self.root)

        if "pick" not in self.stops:
            self.objects["Stops"].append({"name": "NoPassengers"})

    def waiting_group(self, stop_path, pos, yaw, count):
        board = stop_path + "/Site/Board/"
        people = []
        for k in range(count):
            x, z = WAITING_SPOTS[k]
            people.append({
                "prefab": "prefabs/waiting_passenger.json", "name": "Passenger%d" % k,
                "position": vec(in_frame(pos, yaw, x, z), 0), "rotation": rot(yaw - 90),
                "overrides": {":WayPointScript.MovToW": [board + "Outside", board + "Step", board + "Aisle"],
                              ":WayPointScript.LookAtPoint": board + "LookAt",
                              "Body:Renderer.materials": [SHIRTS[(self.i + k) % len(SHIRTS)]]}})
            walk = math.hypot(x - BOARD_POINTS[0][0], z - BOARD_POINTS[0][2]) + walk_length(BOARD_POINTS)
            if 0.5 * k + walk / BOARD_SPEED > BOARD_WAIT:
                raise Problem("level %d: boarding walk %d is too long" % (self.i, k))
        return {"name": "Waiting", "children": people}

    def gate_pair(self, pos, yaw):
        a = in_frame(pos, yaw, 5.8, -8)
        b = in_frame(pos, yaw, 5.8, 12)
        return [
            {"prefab": "prefabs/gate.json", "name": "GateIn", "position": vec(a, 0), "rotation": rot(yaw)},
            {"prefab": "prefabs/gate.json", "name": "GateOut", "position": vec(b, 0), "rotation": rot(yaw + 180)},
            {"name": "GateVolume", "tag": "OPEN", "position": vec(pos, BUS_Y), "rotation": rot(yaw),
             "components": [{"type": "Collider", "isTrigger": True, "size": [ROAD_WIDTH, 4, 30]}]}]

    def single_gate(self, pos, yaw, tag):
        a = in_frame(pos, yaw, 5.8, -8)
        return [
            {"prefab": "prefabs/gate.json", "name": "Gate", "position": vec(a, 0), "rotation": rot(yaw)},
            {"name": "GateVolume", "tag": tag, "position": vec(pos, BUS_Y), "rotation": rot(yaw),
             "components": [{"type": "Collider", "isTrigger": True, "size": [ROAD_WIDTH, 4, 24]}]}]

    # hazards
    def build_hazards(self):
        h = self.objects["Hazards"]
        self.junctions, self.crates, self.rocks = [], [], []
        for k, t in enumerate(self.layout.get("traffic", [])):
            self.build_junction(k, t)
        for k, (leg, s, side) in enumerate(self.layout.get("barriers", [])):
            lg = self.legs[leg]
            c = add(self.point(leg, s), right(lg["yaw"]), BARRIER_OFF * side)
            h.append({"prefab": "prefabs/barrier.json", "name": "Barrier%d" % k,
                      "position": vec(c, 0), "rotation": rot(lg["yaw"])})
            self.keep_out.append((rect_outline(c, lg["yaw"], 1, 10), CLEAR_DAMAGE, "barrier %d" % k))
        n = 0
        for leg, s, side in self.layout.get("crates", []):
            yaw = self.legs[leg]["yaw"]
            mid = self.point(leg, s)
            for j in range(3):
                c = in_frame(mid, yaw, (CRATE_OFFSET + 0.2 * (j % 2)) * side, 1.3 * (j - 1))
                h.append({"prefab": "prefabs/crate.json", "name": "Crate%d" % n,
                          "position": vec(c, 0.5), "rotation": rot(yaw + 10 * j)})
                self.crates.append(dict(name="crate %d" % n, pos=c, outline=rect_outline(c, yaw, 1.5, 1.5)))
                n += 1
        trap = rock_trap_layout()
        for k, (leg, s) in enumerate(self.layout.get("rocks", [])):
            lg = self.legs[leg]
            c = self.point(leg, s)
            h.append({"prefab": "prefabs/rock_trap.json", "name": "RockTrap%d" % k,
                      "position": vec(c, 0), "rotation": rot(lg["yaw"])})
            self.rocks.append(dict(name="rock trap %d" % k, leg=leg, s=s, trap=trap, rocks=[
                dict(pos=in_frame(c, lg["yaw"], x, z), s=s + z, x=x, y=y) for x, y, z in trap["rocks"]]))

    def build_junction(self, k, t):
        """A side street across the route, and a car on a loop that crosses it in both lanes."""
        leg, s, meet = t["leg"], float(t["at"]), float(t["meet"])
        lg = self.legs[leg]
        centre = self.point(leg, s)
        if not at_crossing(centre):
            self.fail("junction %d is not at a crossing of the town's streets", k)
        loop = traffic_loop(centre, lg["yaw"])
        speed = traffic_speed()
        # The car starts where it must be to reach the near lane's crossing at `meet`.
        start = (loop["near_crossing"] - speed * meet) % loop["length"]
        path = "%s/Hazards/Traffic%d/Path/" % (self.root, k)
        points = loop_points_from(loop, start)
        car = {"prefab": "prefabs/traffic_vehicle.json", "name": "Car",
               "position": vec(points[0], 0),
               "overrides": {":PathMover.waypoints": [path + "P%d" % j for j in range(len(points))]}}
        children = [{"name": "Junction", "tag": "Junction", "position": vec(centre, BUS_Y), "rotation": rot(lg["yaw"])},
                    {"name": "Path", "children": [{"name": "P%d" % j, "position": vec(p, 0)}
                                                  for j, p in enumerate(points)]}]
        if not NO_TRAFFIC:
            children.insert(0, car)
        self.objects["Hazards"].append({"name": "Traffic%d" % k, "children": children})
        body = loop_body_points(loop)
        self.avoid.append(body)
        self.junctions.append(dict(name="junction %d" % k, leg=leg, s=s, centre=centre, yaw=lg["yaw"], meet=meet,
                                   loop=loop, start=start, body=body, speed=speed))

    # ------------------------------------------------------------ checks
    def check(self):
        line = self.line
        length = sum(dist(line[k], line[k + 1]) for k in range(len(line) - 1))
        if not 300 <= length <= 1400:
            raise Problem("level %d: route is %.0f m long" % (self.i, length))
        self.length = length
        for k in range(1, len(line)):
            d = dist(line[k - 1], line[k])
            if not MIN_MARKER_GAP <= d <= 40.5:
                raise Problem("level %d: markers %d and %d are %.1f m apart" % (self.i, k - 2, k - 1, d))
        for k, m in enumerate(self.markers[:-1]):
            if m["tag"] in ("Pick", "Pick1") and dist(m["pos"], self.markers[k + 1]["pos"]) < 20:
                raise Problem("level %d: marker after stop %d is too close" % (self.i, k))
        # Road under the driving line, and room for the bus between the kerbs.
        for k in range(len(line) - 1):
            a, b = line[k], line[k + 1]
            steps = max(1, int(dist(a, b) / 0.5))
            for j in range(steps + 1):
                p = (a[0] + (b[0] - a[0]) * j / steps, a[1] + (b[1] - a[1]) * j / steps)
                if not self.roads.covers(p):
                    self.fail("driving line leaves the road at (%.1f, %.1f)", p[0], p[1])
                room = self.solids.nearest(p, LINE_CLEAR + 1)
                if room < LINE_CLEAR:
                    self.fail("driving line passes %.1f m from a kerb or wall at (%.1f, %.1f) (needs %.2f)",
                              room, p[0], p[1], LINE_CLEAR)
        for pts, need, what in self.keep_out:
            d = min(line_dist(p, line) for p in pts)
            if d < need:
                raise Problem("level %d: %s is %.1f m from the driving line (needs %.0f)" % (self.i, what, d, need))
        # Turn prompts clear of the stop volumes.
        for t in self.objects["Turns"]:
            tp = (t["position"][0], t["position"][2])
            for m in self.markers:
                if m["tag"] != "CheckPoint" and dist(tp, m["pos"]) < 10:
                    raise Problem("level %d: turn prompt %s overlaps the %s volume" % (self.i, t["name"], m["tag"]))
        self.check_junctions()
        self.check_crates()
        self.check_rocks()

    def fail(self, text, *args):
        raise Problem(("level %d: " % self.i) + text % args)

    def stop_markers(self):
        return [m for m in self.markers if m["tag"] in ("Pick", "Pick1", "Drop", "Pump")]

    def on_straight(self, leg, s0, s1):
        """Whether the stretch from s0 to s1 of a leg is straight road (past the start on the first leg)."""
        lg = self.legs[leg]
        first = lg.get("tangent_before", 0.0)
        last = lg["length"] - lg["turn_after"][1] if "turn_after" in lg else lg["length"]
        return first <= s0 and s1 <= last

    def check_junctions(self):
        for j in self.junctions:
            s = j["s"]
            if not self.on_straight(j["leg"], s - JUNCTION_STRAIGHT, s + JUNCTION_STRAIGHT):
                self.fail("%s is not on a straight stretch", j["name"])
            for m in self.stop_markers():
                if dist(m["pos"], j["centre"]) < JUNCTION_FROM_STOP:
                    self.fail("%s is %.0f m from the %s stop", j["name"], dist(m["pos"], j["centre"]), m["tag"])
            # Away from its junction the loop keeps clear of the route.
            u, r = fwd(j["yaw"]), right(j["yaw"])
            for p in j["body"]:
                d = (p[0] - j["centre"][0], p[1] - j["centre"][1])
                across = abs(d[0] * r[0] + d[1] * r[1])
                if across > JUNCTION_BOX and line_dist(p, self.line) < CLEAR_TRAFFIC:
                    self.fail("%s: its loop comes %.1f m from the driving line away from the junction",
                              j["name"], line_dist(p, self.line))
                for pts, _, what in self.keep_out:
                    if min(dist(p, q) for q in pts[::4]) < 3:
                        self.fail("%s: its loop runs into %s", j["name"], what)
            # The car is in the near lane's crossing at the meeting time.
            at_meet = loop_point(j["loop"], j["start"] + j["speed"] * j["meet"])
            if line_dist(at_meet, self.line) > 0.5 or dist(at_meet, j["centre"]) > LANE_OFFSET + 0.5:
                self.fail("%s: its car is not in the crossing at %.1f s", j["name"], j["meet"])

    def line_position(self, p):
        """Distance along the driving line of the point nearest p."""
        best, along, at = None, 0.0, 0.0
        for k in range(len(self.line) - 1):
            a, b = self.line[k], self.line[k + 1]
            n = dist(a, b)
            t = max(0.0, min(1.0, ((p[0] - a[0]) * (b[0] - a[0]) + (p[1] - a[1]) * (b[1] - a[1])) / (n * n)))
            d = dist(p, (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
            if best is None or d < best:
                best, at = d, along + n * t
            along += n
        return at

    def check_crates(self):
        if not self.crates:
            return
        if "pick" not in self.stops:
            self.fail("crates react only after a pick-up, and this level has none")
        picked_at = self.line_position(self.stops["pick"]["pos"])
        lo, hi = CRATE_CLEAR
        for c in self.crates:
            d = min(line_dist(p, self.line) for p in c["outline"])
            if not lo <= d <= hi:
                self.fail("%s is %.1f m from the driving line (needs %.2f to %.2f)", c["name"], d, lo, hi)
            if not any(inside(c["pos"], rect, 0.5) for rect in self.road_rects):
                self.fail("%s is not on the road's edge", c["name"])
            if self.line_position(c["pos"]) <= picked_at:
                self.fail("%s comes before the first pick-up, where crates do not react", c["name"])

    def check_rocks(self):
        for t in self.rocks:
            trap, lg = t["trap"], self.legs[t["leg"]]
            half = trap["rock_size"] / 2
            first = min(r["s"] for r in t["rocks"]) - half
            if first - (t["s"] + trap["volume_end"]) < ROCK_STOPPING_ROOM:
                self.fail("%s: its rocks land %.0f m past its volume (needs %.0f to stop)", t["name"],
                          first - (t["s"] + trap["volume_end"]), ROCK_STOPPING_ROOM)
            if not self.on_straight(t["leg"], t["s"] - 20, max(r["s"] for r in t["rocks"]) + half + 5):
                self.fail("%s is not on a straight stretch", t["name"])
            for m in self.stop_markers():
                for r in t["rocks"]:
                    if dist(m["pos"], r["pos"]) < 20:
                        self.fail("%s drops a rock %.0f m from the %s stop", t["name"], dist(m["pos"], r["pos"]), m["tag"])
            for r in t["rocks"]:
                if r["y"] - half < ROCK_PERCH_ABOVE:
                    self.fail("%s: a rock hangs low enough to hit the bus", t["name"])
                if not any(inside(r["pos"], rect, half) for rect in self.road_rects):
                    self.fail("%s: a rock lands off the road", t["name"])
                # On this straight the driving line is the leg's centre line.
                if abs(r["x"]) - half > BUS_HALF_WIDTH - ROCK_MEET_OVERLAP:
                    self.fail("%s: a rock lands outside the bus's lane", t["name"])
            # Fallen rocks leave a lane free on one side of the road.
            left = min(r["x"] - half for r in t["rocks"]) + ROAD_WIDTH / 2
            right_side = ROAD_WIDTH / 2 - max(r["x"] + half for r in t["rocks"])
            if max(left, right_side) < ROCK_PASS_LANE:
                self.fail("%s: fallen rocks leave %.1f m of road free (needs %.1f)", t["name"],
                          max(left, right_side), ROCK_PASS_LANE)

    # ------------------------------------------------------------ the level object
    def level_object(self):
        sp, yaw = self.start
        children = [{"name": "StartingPoint", "tag": "StartingPoint", "position": vec(sp, BUS_Y),
                     "rotation": rot(yaw)}]
        for key in ("Route", "Roads", "Turns", "Stops", "Hazards"):
            children.append({"name": key, "children": self.objects[key]})
        return {"name": "Level%d" % self.i, "active": False, "children": children}

    def seated_group(self):
        """The passengers on board, as children of the bus, and their walk off at the terminal."""
        count = sum(self.layout[k][2] for k in ("pick", "pick1") if k in self.layout)
        people = []
        stop = self.stops.get("drop") or self.stops.get("pick")
        for k in range(count):
            x, z = SEATS[k]
            o = {"prefab": "prefabs/seated_passenger.json", "name": "Passenger%d" % k,
                 "position": [x, SEAT_Y, z],
                 "overrides": {"Body:Renderer.materials": [SHIRTS[(self.i + k) % len(SHIRTS)]]}}
            if stop:
                a = stop["path"] + "/Site/Alight/"
                o["overrides"][":WayPointScript.MovToW"] = [a + "Step", a + "Outside", a + "Spot%d" % k]
                walk = (math.hypot(x - ALIGHT_POINTS[0][0], z - ALIGHT_POINTS[0][2]) + walk_length(ALIGHT_POINTS)
                        + walk_length([ALIGHT_POINTS[1], ALIGHT_SPOTS[k]]))
                if 0.5 * k + walk / ALIGHT_SPEED > ALIGHT_WAIT:
                    raise Problem("level %d: alighting walk %d is too long" % (self.i, k))
            people.append(o)
        return {"name": "Seated%d" % self.i, "active": False, "children": people}


def walk_length(points):
    return sum(math.dist(points[k], points[k + 1]) for k in range(len(points) - 1))


def inside(p, rect, margin):
    c, yaw, w, l = rect
    d = (p[0] - c[0], p[1] - c[1])
    r, f = right(yaw), fwd(yaw)
    x = d[0] * r[0] + d[1] * r[1]
    z = d[0] * f[0] + d[1] * f[1]
    return abs(x) <= w / 2 - margin and abs(z) <= l / 2 + 0.01


def read_prefab(name):
    with open(os.path.join(HERE, "..", "prefabs", name)) as f:
        return json.load(f)


def traffic_speed():
    car = read_prefab("traffic_vehicle.json")
    return float([c for c in car["components"] if c["type"] == "PathMover"][0]["speed"])


def rock_trap_layout():
    """The rock trap prefab's rocks (x, y, z in its frame), its volume's far edge and its scenery's ground."""
    trap = read_prefab("rock_trap.json")
    parts = {c["name"]: c for c in trap["children"]}
    trigger = parts["Trigger"]
    size = [c for c in trigger["components"] if c["type"] == "Collider"][0]["size"]
    rocks = [tuple(r["position"]) for r in parts["Rocks"]["children"]]
    over = parts["Overhang"]
    return dict(rocks=rocks, volume_end=trigger["position"][2] + size[2] / 2, rock_size=1.6,
                cliff=(over["position"][2], over["scale"][2] + 10))


def traffic_loop(centre, yaw):
    """A loop across the route at a junction: the near lane (before the centre,
    seen from the bus) runs from the bus's right to its left, the far lane back;
    each end turns on a half circle. Pieces are kept exact so that a distance
    along the loop gives a point."""
    u, r = fwd(yaw), right(yaw)

    def at(along, across):
        return add(add(centre, u, along), r, across)

    a, h, rad = LANE_OFFSET, LOOP_REACH, LOOP_END_RADIUS
    pieces = [("line", at(-a, h), at(-a, -h)),
              ("arc", at(0, -h), (-a, -h), -1),
              ("line", at(a, -h), at(a, h)),
              ("arc", at(0, h), (a, h), 1)]
    arc = math.pi * rad
    return dict(centre=centre, yaw=yaw, pieces=pieces, length=4 * h + 2 * arc, near_crossing=h,
                far_crossing=3 * h + arc)


def loop_point(loop, d):
    """The point at distance d along the loop."""
    d %= loop["length"]
    u, r = fwd(loop["yaw"]), right(loop["yaw"])
    h, rad = LOOP_REACH, LOOP_END_RADIUS
    for piece in loop["pieces"]:
        if piece[0] == "line":
            _, p, q = piece
            n = dist(p, q)
            if d <= n:
                return (p[0] + (q[0] - p[0]) * d / n, p[1] + (q[1] - p[1]) * d / n)
            d -= n
        else:
            _, c, (along0, across0), sign = piece
            n = math.pi * rad
            if d <= n:
                th = d / rad
                # from the lane at along0 round the end (further out across) to the other lane
                along = along0 * math.cos(th)
                across = across0 + sign * rad * math.sin(th)
                return add(add(loop["centre"], u, along), r, across)
            d -= n
    return loop["pieces"][0][1]


def loop_points_from(loop, start):
    """Waypoints round the loop beginning at distance `start`: every 10 m on the
    straight runs, every 30 degrees on the ends."""
    marks = []
    d = 0.0
    for piece in loop["pieces"]:
        if piece[0] == "line":
            n = dist(piece[1], piece[2])
            steps = int(round(n / 10))
            marks += [d + n * j / steps for j in range(steps)]
        else:
            n = math.pi * LOOP_END_RADIUS
            marks += [d + n * j / 6 for j in range(6)]
        d += n
    length = loop["length"]
    ahead = sorted((m - start) % length for m in marks)
    ahead = [a for a in ahead if 1.0 < a < length - 1.0]  # none too close to the start point
    return [loop_point(loop, start)] + [loop_point(loop, start + a) for a in ahead]


def loop_body_points(loop):
    """Where the car's body reaches as it goes round: its path and 1.5 m either side."""
    pts = []
    steps = int(loop["length"] / 0.5)
    for j in range(steps):
        p = loop_point(loop, loop["length"] * j / steps)
        q = loop_point(loop, loop["length"] * (j + 1) / steps)
        side = right(yaw_of((q[0] - p[0], q[1] - p[1])))
        pts += [add(p, side, -1.5), p, add(p, side, 1.5)]
    return pts


def finish_arch():
    return [
        {"name": "PostLeft", "position": [-5.6, 1.3, 0], "scale": [0.3, 5, 0.3],
         "components": [{"type": "Renderer", "shape": "cylinder", "materials": ["SignPost"]}]},
        {"name": "PostRight", "position": [5.6, 1.3, 0], "scale": [0.3, 5, 0.3],
         "components": [{"type": "Renderer", "shape": "cylinder", "materials": ["SignPost"]}]},
        {"name": "Banner", "position": [0, 3.6, 0], "scale": [11.5, 0.8, 0.15],
         "components": [{"type": "Renderer", "materials": ["Finish"]}]}]


# ---------------------------------------------------------------- the scene

GM = "/GameManager:GameManager"


def canvas():
    return level_canvas(GM, [
        instruction_panel(GM),
        label("Timer", "0 6 : 4 5"),
        ui_word(GM, "Pause", "Pause")], "Level complete!", "Level failed", [
        label("TurnONEng", "Press the engine button to start the engine", active=False),
        label("TurnOFEng", "Turn the engine off to refuel", active=False),
        {"name": "FuelPump", "active": False, "components": [{"type": "Image", "sprite": "FuelGauge"},
                                                             {"type": "Label", "text": "Fuelling..."}]},
        button("DoorOPCL", GM, "DooorOpen", text="Open the door", active=False),
        hidden_picture("Flicker", "Flicker"),
        dashboard([button("Radio", GM, "ChangingMp3", text="Radio"), button("Horn", GM, "horn", text="Horn")],
                  engine_extra=[{"type": "Animator", "enabled": False}]),
        {"name": "Reactions", "children": [
            {"prefab": "prefabs/reaction.json", "name": "Reaction0", "overrides": {":Label.text": "Hey, careful!"}},
            {"prefab": "prefabs/reaction.json", "name": "Reaction1", "overrides": {":Label.text": "Ouch!"}},
            {"prefab": "prefabs/reaction.json", "name": "Reaction2",
             "overrides": {":Label.text": "Watch where you drive!"}}]}])


def bus(levels):
    by = {l.i: l for l in levels}
    waiting = ["%s/Waiting" % by[i].stops["pick"]["path"] if "pick" in by[i].stops else "%s/Stops/NoPassengers" % by[i].root
               for i in range(10)]
    second = ["%s/Waiting" % by[i].stops["pick1"]["path"] for i in (7, 8)]
    gates = ["/Levels/Level2/Stops/FirstStop/GateIn", "/Levels/Level2/Stops/FirstStop/GateOut",
             "/Levels/Level3/Stops/Terminal/Gate", "/Levels/Level4/Stops/Terminal/Gate",
             "/Levels/Level5/Stops/Terminal/Gate"]
    # Level 9's pick-up walks the scene's own list of its passengers.
    pess1 = ["%s/Waiting/Passenger%d" % (by[9].stops["pick"]["path"], k) for k in range(by[9].layout["pick"][2])]
    return player_bus(["BusYellow"], [
        {"type": "CheckPointManager",
         "OpenGate": gates,
         "Pessenger": waiting,
         "LevelPessenger": ["/Bus/Seats/Seated%d" % i for i in range(10)],
         "Pessenger1": second,
         "Pessenger2": [],
         "BussDoor": "/Bus/Door",
         "Pess1": pess1,
         "ani": "/Levels/Level6/Stops/Pump/Site/Nozzle",
         "PCount1": 0}], [
        mesh("Windows", [0, 1.6, 0.3], [2.52, 0.9, 10.5], "Glass"),
        {"name": "Door", "position": [1.27, 0.5, 4.4], "components": [{"type": "Animator"}],
         "children": [{"name": "Leaf", "scale": [0.06, 2.2, 1.2],
                       "components": [{"type": "Renderer", "materials": ["Glass"]}]}]},
        {"name": "BusPickCam", "active": False, "position": [10, 3.5, 12], "rotation": [10, -135, 0],
         "components": [{"type": "Camera", "depth": 1}]},
        {"name": "BusDoorCam", "active": False, "position": [4.5, 1.8, 8], "rotation": [5, -150, 0],
         "components": [{"type": "Camera", "depth": 2, "fieldOfView": 50}]},
        {"name": "Seats", "children": [l.seated_group() for l in levels]}])


def game_manager(levels):
    return {"name": "GameManager", "components": [{
        "type": "GameManager",
        "Env": "/Env",
        "Levels": ["/Levels/Level%d" % i for i in range(10)],
        "PesMode": ["/Canvas/Reactions/Reaction%d" % k for k in range(3)],
        "Bus": "/Bus",
        "BusBody": "/Bus/BusBody",
        "Mat": ["BusYellow", "BusRed", "BusBlue", "BusGreen"],
        "BusProfiles": profile_objects(ROUTE_BUSES)[1],
        **paths("/Canvas", *RESULT_PANELS, "InstructionPanal", "Flicker"),
        **driving_paths(),
        "BusPickCam": "/Bus/BusPickCam",
        "BusDoorCam": "/Bus/BusDoorCam",
        "TurnOFEng": "/Canvas/TurnOFEng",
        "TurnONEng": "/Canvas/TurnONEng",
        "FuelPump": "/Canvas/FuelPump",
        "DoorOPCL": "/Canvas/DoorOPCL",
        "Instruction": [l.layout["instruction"] for l in levels],
        "StartButton": "/Canvas/Dashboard/StartEngine",
        "Horn": "/Horn",
        "MainSound": "/MainSound",
        "m_timerLabel": "/Canvas/Timer",
        "inst": "/Canvas/InstructionPanal/Inst",
        "Mp3333": ["Radio0", "Radio1", "Radio2"],
        "aui": "/Radio",
        "busHorn": "/Horn"}]}


def scene(levels, plan):
    env = kit.environment()
    env["children"].append(plan.scene_object())
    return level_scene(env, "Sky", [l.level_object() for l in levels], bus(levels), driving_camera(14, 5),
                       game_manager(levels), [
        {"name": "PathManager", "components": [{
            "type": "MyPathManager", "CheckPointManager": ["/Levels/Level%d/Route" % i for i in range(10)]}]},
        {"name": "Voices", "components": [
            {"type": "AudioSource"},
            {"type": "CollVoices", "cli": ["VoiceLeft", "VoiceRight", "VoiceStraight", "VoiceLetsGo",
                                           "VoicePickUp", "VoiceDropOff"]}]},
        {"name": "MainSound", "components": [{"type": "AudioSource", "clip": "RouteTheme", "loop": True,
                                              "playOnAwake": True}]},
        {"name": "Radio", "components": [{"type": "AudioSource", "clip": "Radio0"}]}], canvas(),
        bus_list=profile_objects(ROUTE_BUSES)[0])


# ---------------------------------------------------------------- output

def build_levels(layouts, check_town=True):
    """The levels of the table and the town they run through, checked: each
    level's own checks, then the town's (roads join, every route marker reached
    by road from the first start, no gap in the edges)."""
    levels = [Level(i, layout) for i, layout in enumerate(layouts)]
    bays, cliffs, yards = {}, {}, {}
    for lv in levels:
        b, c, y = lv.wants()
        for key, side, lo, hi in b:
            bays.setdefault(key, []).append((side, lo, hi))
        for key, side, lo, hi in c:
            cliffs.setdefault(key + (side,), []).append((lo, hi))
        for key, side, lo, hi in y:
            yards.setdefault(key + (side,), []).append((lo, hi))
    plan = TownPlan(bays, cliffs, yards)
    for lv in levels:
        lv.build(plan)
    if check_town:
        plan.town.check(start=levels[0].start[0], targets=[m["pos"] for lv in levels for m in lv.markers])
    return levels, plan


def build(flags):
    global NO_TRAFFIC
    NO_TRAFFIC = "--no-traffic" in flags
    levels, plan = build_levels(read_rows(LEVELS, LEVEL_FIELDS, "level"))
    lines = []
    for lv in levels:
        tags = [m["tag"] for m in lv.markers]
        stops = [t for t in tags if t != "CheckPoint"]
        lines.append("level %d: %3.0f m, %2d markers, %s" % (lv.i, lv.length, len(tags), " ".join(stops)))
    return scene(levels, plan), lines


if __name__ == "__main__":
    sys.exit(run_tool("route_levels", build, OUT, flags=("--no-traffic",)))
