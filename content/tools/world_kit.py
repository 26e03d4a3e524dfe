"""The world kit: roads, their edges and the town around them, for every level tool.

A level tool builds its town on a `Town` and asks it for the scene objects:

    import world_kit as kit
    town = kit.Town("Level3")
    a = town.straight("Main", (0, 0), 0, 120)              # start point, yaw, length
    b = town.curve("Bend", *a.exit(), radius=25, angle=90)  # + turns right, - left
    j = town.junction("Cross", *b.exit(), kind="X")         # ends: "in", "left", "ahead", "right"
    town.straight("Side", *j.exit("right"), 60)
    town.close(town.open_ends())                            # a wall across any end left open
    town.line(a, "right", "buildings")                      # what stands behind the pavement
    town.lamps(a, "left")
    town.check(start=(0, 0), targets=[...])                 # raises Problem with what and where
    level_children.append(town.scene_object())              # one "Town" object

`Town(name, road_width=ROAD_WIDTH)` collects one level's town; `name` starts
every message of its checks. `town.scene_object(name="Town")` is everything it
put in the scene, in groups (Roads, Kerbs, Pavements, Markings, Blocks, Props),
to hang under the level's own object. `scene_object(merge=True)` holds the same
boxes in far fewer objects: one per road piece, carrying everything laid for
it (kerbs, pavements, markings, the rows behind them), and one per 100 m square
for the props; each draws its boxes as the parts of a renderer and holds its
solid ones, each with its surface, as the parts of one collider. A big town
loads and steps fast that way (a few hundred objects and broadphase entries
instead of thousands).

Plane coordinates are those of scene_writer: a point on the ground is (x, z), a
yaw of 0 faces +z and 90 faces +x; heights are above the ground's top (y = 0).

Road pieces (each returns a `Piece` with named `ends`; `piece.exit(name)` gives
the (point, yaw) to start the next piece from, the yaw facing out of the piece):
  straight(name, start, yaw, length, width=ROAD_WIDTH, gaps=(), lane_marks=True)
      `gaps`: (side, s0, s1) stretches along the piece, side "left"/"right",
      where the kerb is a low stone a bus can cross (a bus stop's bay); what
      stands behind the pavement must then close the way.
  curve(name, start, yaw, radius, angle, width=ROAD_WIDTH)
      a bend of `radius` (centre line) through `angle` degrees (+ right).
  junction(name, start, yaw, kind="X"|"T", width=ROAD_WIDTH)
      entered from `start` facing `yaw`; ends "in", "left", "ahead", "right"
      ("T" has no "ahead"); kerbs round its corners, traffic lights on them.
  roundabout(name, start, yaw, radius=14, arms=(-90, 0, 90), width=ROAD_WIDTH)
      a ring round an island, entered from `start`; `arms` are the exits'
      directions relative to `yaw` (0 ahead, 90 right), ends "in", "arm0", ...
  slip_road(name, start, yaw, side="left"|"right", length=80, angle=35,
            radius=50, width=ROAD_WIDTH, lane=7)
      a straight main road with a lane leaving it on `side`; ends "in", "out",
      "branch".
  close(ends)  a wall with a kerb across each given road end (a dead end).
  open_ends()  the ends that meet no other piece's end and are not closed.
  lay(prefix, start, yaw, pieces)  a road from a level table, in the tables'
      grammar (scene_writer): 120 or ("straight", 120[, width]), "L"/"R" or
      ("turn", "R"[, radius]) for a right-angle bend, ("curve", radius, angle),
      ("junction", "X"|"T", exit), ("roundabout", exit[, radius, arms]),
      ("slip", side, exit); each piece starts at the exit the last one names.

Every road piece has a surface (asphalt collider), kerbs each side (solid, high
enough to stop a bus: a kerb stone with a guard rail), pavements beyond them, and
road markings. Long kerbs are single boxes; colliders are static.

The town around the roads (what a bus could reach is solid or costs time):
  line(piece, side, kind, gaps=(), seed=0, depth=14)   along the back of a
      piece's pavement, side "left"/"right" of its driving direction or any key
      of `piece.backs` ("corner0", "ring1", "lane", ...), leaving `gaps` ((s0, s1)
      along it) open: kind "buildings" (a row of houses, one collider), "wall",
      "fence", "hedge", "trees" (trunks close enough that a bus cannot pass).
  enclose(kind="hedge")   lines every pavement back nothing stands along yet.
  block(name, a, b, depth=14, kind="buildings")   the same along any line a->b
      (the street is on the right of a->b).
  park(name, centre, yaw, width, length, hedge=True, trees=4)   grass (slow)
      with a hedge round it and trees inside.
  lot(name, centre, yaw, width, length, surface=GRAVEL)   open ground a bus
      may use (gravel costs time; ASPHALT counts as road).
  lamps(piece, side, every=25), benches(piece, side, at), parked_cars(piece, side, at)
      along a straight piece's side (parked cars stand on the road, solid).
  lamp(p, yaw), bench(p, yaw), shelter(p, yaw), tree(p), traffic_light(p, yaw),
  parked_car(p, yaw), hill(p, radius, height)   single props.
  environment(hills=8)   the ground (grass: a bus off the town's roads is slow)
      and a ring of hills standing on it, as the "Env" object of the road modes.
  Decoration a bus cannot reach (behind a kerb) has no collider.

Checks (each raises Problem naming the level, the piece and the place):
  check(start, targets)  runs all three:
  check_joins()          every road end meets another piece's end or is closed;
  check_reachable(start, targets)  each target lies on road reached from start;
  check_edges(start)     no gap in the solid edges lets a bus off the town's
                         ground (roads, pavements, parks, lots).

Materials (content/assets.json): Road, GuardKerb, LowKerb, Pavement, Marking,
MarkingSolid, Building, Wall, Fence, Hedge, Tree, Lamp, Bench, BusShelter,
TrafficLight, ParkedCar, Grass, Gravel, Hill. The window draws each by its
material; the map draws their outlines and colliders.
"""

import math

from scene_writer import NUMBER, Field, Problem, add, dist, fwd, ground_and_hills, in_frame, r3, read_pieces, right, rot
from scene_writer import vec

ROAD_WIDTH = 10.0
KERB_WIDTH = 0.3
KERB_HEIGHT = 0.9       # kerb stone with its guard rail: the bus's underside is 0.6 m up
LOW_KERB_HEIGHT = 0.15  # at a bay: a bus may cross it
PAVEMENT_WIDTH = 3.0
PAVEMENT_HEIGHT = 0.15
ROAD_THICKNESS = 0.02   # the asphalt lies on the ground; its top is the driving surface
BUS_WIDTH = 2.5
CORNER_RADIUS = 6.0     # the kerb's round at a junction's corner
MAX_ARC_STEP = 15.0     # degrees per segment of a curved kerb or road

TURN_RADIUS = 20.0      # a right-angle turn of the short form

# A road in a level table (Town.lay): pieces in the grammar of scene_writer.
ROAD_PIECES = {
    "straight": [Field("length", NUMBER, True), Field("width", NUMBER)],
    "turn": [Field("side", str, True), Field("radius", NUMBER)],
    "curve": [Field("radius", NUMBER, True), Field("angle", NUMBER, True)],
    "junction": [Field("kind", str, True), Field("exit", str, True)],
    "roundabout": [Field("exit", str, True), Field("radius", NUMBER), Field("arms", tuple)],
    "slip": [Field("side", str, True), Field("exit", str, True)],
}

# What each collider's ground is, as the surface table names it.
ASPHALT, PAVEMENT, GRASS, GRAVEL = "asphalt", "pavement", "grass", "gravel"


def _yaw(d):
    return math.degrees(math.atan2(d[0], d[1]))


def _norm(yaw):
    return (yaw + 180) % 360 - 180


def _box(name, centre, yaw, size, y, material=None, solid=False, surface=None, shape=None):
    """A box of `size` (width, height, length) whose bottom is at height `y`."""
    o = {"name": name, "position": vec(centre, y + size[1] / 2), "rotation": rot(yaw),
         "scale": [r3(size[0]), r3(size[1]), r3(size[2])]}
    comps = []
    if material:
        r = {"type": "Renderer", "materials": [material]}
        if shape:
            r["shape"] = shape
        comps.append(r)
    if solid:
        c = {"type": "Collider"}
        if surface:
            c["surface"] = surface
        comps.append(c)
    o["components"] = comps
    return o


class Rect:
    """A rotated rectangle on the ground: centre, yaw, width (across), length (along)."""

    def __init__(self, centre, yaw, width, length):
        self.centre, self.yaw, self.width, self.length = centre, yaw, width, length

    def local(self, p):
        d = (p[0] - self.centre[0], p[1] - self.centre[1])
        r, f = right(self.yaw), fwd(self.yaw)
        return (d[0] * r[0] + d[1] * r[1], d[0] * f[0] + d[1] * f[1])

    def contains(self, p, grow=0.0):
        x, z = self.local(p)
        return abs(x) <= self.width / 2 + grow and abs(z) <= self.length / 2 + grow

    def bounds(self, grow=0.0):
        hw, hl = self.width / 2 + grow, self.length / 2 + grow
        pts = [in_frame(self.centre, self.yaw, sx * hw, sz * hl) for sx in (-1, 1) for sz in (-1, 1)]
        return (min(p[0] for p in pts), min(p[1] for p in pts), max(p[0] for p in pts), max(p[1] for p in pts))


class End:
    """Where a road piece meets the next: the point on its centre line, the yaw facing out, the width."""

    def __init__(self, piece, name, pos, yaw, width):
        self.piece, self.name, self.pos, self.yaw, self.width = piece, name, pos, _norm(yaw), width
        self.closed = False

    def __repr__(self):
        return "%s.%s at (%.1f, %.1f)" % (self.piece.name, self.name, self.pos[0], self.pos[1])


class Piece:
    """A road piece: its named ends, the ground it covers and what it put in the scene."""

    def __init__(self, town, name):
        self.town, self.name = town, name
        self.ends = {}
        self.road = []       # Rects of asphalt (drivable by road)
        self.ground = []     # Rects of reachable ground besides road (pavements at bays, parks)
        self.solid = []      # Rects a bus cannot pass
        self.sides = {}      # side -> (start point, yaw, length, offset to the pavement's back)
        self.backs = {}      # key -> [(a, b)]: stretches of the pavements' back, street on the right
        self.lined = set()   # keys of backs something stands along

    def end(self, name, pos, yaw, width):
        self.ends[name] = End(self, name, pos, yaw, width)

    def exit(self, name=None):
        """(point, yaw) to start the next piece at this end (the only end besides "in" when not named)."""
        if name is None:
            names = [n for n in self.ends if n != "in"]
            if len(names) != 1:
                raise Problem("%s: piece %s has ends %s; name one" % (self.town.name, self.name, names))
            name = names[0]
        e = self.ends[name]
        return e.pos, e.yaw


class Town:
    """The roads, edges, blocks and props of one level, and the checks on them."""

    def __init__(self, name, road_width=ROAD_WIDTH):
        self.name = name
        self.road_width = road_width
        self.pieces = []
        self.groups = {k: [] for k in ("Roads", "Kerbs", "Pavements", "Markings", "Blocks", "Props")}
        self.extra_road = []    # Rects of asphalt outside the pieces (lots)
        self.extra_ground = []  # Rects of other reachable ground
        self.extra_solid = []   # Rects of solid things outside the pieces
        self.counter = {}

    def _name(self, kind):
        n = self.counter.get(kind, 0)
        self.counter[kind] = n + 1
        return "%s%d" % (kind, n)

    def _add(self, group, obj):
        self.groups[group].append(obj)
        return obj

    def _piece(self, name):
        if any(p.name == name for p in self.pieces):
            raise Problem("%s: two road pieces are named %s" % (self.name, name))
        p = Piece(self, name)
        self.pieces.append(p)
        return p

    # ------------------------------------------------------------ road building blocks

    def _asphalt(self, piece, centre, yaw, width, length):
        piece.road.append(Rect(centre, yaw, width, length))
        self._add("Roads", _box("%s_%s" % (piece.name, self._name("R")), centre, yaw,
                                (width, ROAD_THICKNESS, length), 0, "Road", True, ASPHALT))

    def _back(self, piece, key, a, b, street_point):
        """Record a stretch a-b of a pavement's back (what stands there closes the town), street on its right."""
        y = _yaw((b[0] - a[0], b[1] - a[1]))
        r = right(y)
        mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
        if (street_point[0] - mid[0]) * r[0] + (street_point[1] - mid[1]) * r[1] < 0:
            a, b = b, a
        piece.backs.setdefault(key, []).append((a, b))

    def _edge_strip(self, piece, a, yaw, length, offset, low=False, key=None):
        """Kerb and pavement along a straight line from `a` (on the centre line) over `length`,
        `offset` to the kerb's road face (+ right, - left)."""
        side = 1 if offset > 0 else -1
        kc = add(add(a, fwd(yaw), length / 2), right(yaw), offset + side * KERB_WIDTH / 2)
        h = LOW_KERB_HEIGHT if low else KERB_HEIGHT
        kerb = _box("%s_%s" % (piece.name, self._name("K")), kc, yaw, (KERB_WIDTH, h, length), 0,
                    "LowKerb" if low else "GuardKerb", True, PAVEMENT)
        self._add("Kerbs", kerb)
        if not low:
            piece.solid.append(Rect(kc, yaw, KERB_WIDTH, length))
        pc = add(kc, right(yaw), side * (KERB_WIDTH / 2 + PAVEMENT_WIDTH / 2))
        back = add(a, right(yaw), offset + side * (KERB_WIDTH + PAVEMENT_WIDTH))
        self._back(piece, key or ("right" if side > 0 else "left"), back, add(back, fwd(yaw), length),
                   add(a, right(yaw), offset - side))
        self._add("Pavements", _box("%s_%s" % (piece.name, self._name("P")), pc, yaw,
                                    (PAVEMENT_WIDTH, PAVEMENT_HEIGHT, length), 0, "Pavement", True, PAVEMENT))
        piece.ground.append(Rect(pc, yaw, PAVEMENT_WIDTH + 2 * KERB_WIDTH, length))

    def _marking(self, piece, centre, yaw, length, dashed=True):
        self._add("Markings", _box("%s_%s" % (piece.name, self._name("M")), centre, yaw,
                                   (0.15, 0.01, length), ROAD_THICKNESS, "Marking" if dashed else "MarkingSolid"))

    def _arc_points(self, centre, r, a0, a1, n):
        """Points at radius r round `centre`, from angle a0 to a1 (degrees, measured as yaws)."""
        return [add(centre, fwd(a0 + (a1 - a0) * k / n), r) for k in range(n + 1)]

    def _arc_kerb(self, piece, centre, r, a0, a1, side_out, pavement=True, key="edge"):
        """A kerb along an arc (radius r is the kerb's road face), pavement on the side away
        from the road (`side_out` +1: the pavement lies outward of r)."""
        n = max(1, math.ceil(abs(a1 - a0) / MAX_ARC_STEP))
        rk = r + side_out * KERB_WIDTH / 2
        pts = self._arc_points(centre, rk, a0, a1, n)
        for k in range(n):
            p, q = pts[k], pts[k + 1]
            mid = ((p[0] + q[0]) / 2, (p[1] + q[1]) / 2)
            L = dist(p, q) + KERB_WIDTH
            y = _yaw((q[0] - p[0], q[1] - p[1]))
            self._add("Kerbs", _box("%s_%s" % (piece.name, self._name("K")), mid, y, (KERB_WIDTH, KERB_HEIGHT, L),
                                    0, "GuardKerb", True, PAVEMENT))
            piece.solid.append(Rect(mid, y, KERB_WIDTH, L))
            if pavement:
                rp = r + side_out * (KERB_WIDTH + PAVEMENT_WIDTH / 2)
                pp = self._arc_points(centre, rp, a0 + (a1 - a0) * k / n, a0 + (a1 - a0) * (k + 1) / n, 1)
                pm = ((pp[0][0] + pp[1][0]) / 2, (pp[0][1] + pp[1][1]) / 2)
                pl = dist(pp[0], pp[1]) + PAVEMENT_WIDTH * abs(math.tan(math.radians(abs(a1 - a0) / n / 2))) * 2 + 0.2
                self._add("Pavements", _box("%s_%s" % (piece.name, self._name("P")), pm, y,
                                            (PAVEMENT_WIDTH, PAVEMENT_HEIGHT, pl), 0, "Pavement", True, PAVEMENT))
                piece.ground.append(Rect(pm, y, PAVEMENT_WIDTH + 2 * KERB_WIDTH, pl))
                rb = r + side_out * (KERB_WIDTH + PAVEMENT_WIDTH)
                bp = self._arc_points(centre, rb, a0 + (a1 - a0) * k / n, a0 + (a1 - a0) * (k + 1) / n, 1)
                self._back(piece, key, bp[0], bp[1], add(centre, fwd(a0 + (a1 - a0) * (k + 0.5) / n), r - side_out))

    def _arc_road(self, piece, centre, r, width, a0, a1):
        """Asphalt over the ring sector between r - width/2 and r + width/2."""
        n = max(1, math.ceil(abs(a1 - a0) / MAX_ARC_STEP))
        half = math.radians(abs(a1 - a0) / n / 2)
        ro, ri = r + width / 2, (r - width / 2) * math.cos(half)
        for k in range(n):
            am = a0 + (a1 - a0) * (k + 0.5) / n
            mid = add(centre, fwd(am), (ro + ri) / 2)
            length = 2 * ro * math.tan(half) + 0.1
            self._asphalt(piece, mid, am + 90, ro - ri, length)

    # ------------------------------------------------------------ road pieces

    def straight(self, name, start, yaw, length, width=None, gaps=(), lane_marks=True):
        """A straight road from `start` facing `yaw`. `gaps`: (side, s0, s1) stretches with a low kerb."""
        w = width or self.road_width
        p = self._piece(name)
        p.end("in", start, yaw + 180, w)
        p.end("out", add(start, fwd(yaw), length), yaw, w)
        self._asphalt(p, add(start, fwd(yaw), length / 2), yaw, w, length)
        for side, sign in (("left", -1), ("right", 1)):
            cuts = sorted((s0, s1) for sd, s0, s1 in gaps if sd == side)
            s = 0.0
            for s0, s1 in cuts + [(length, length)]:
                if s0 - s > 0.01:
                    self._edge_strip(p, add(start, fwd(yaw), s), yaw, s0 - s, sign * w / 2)
                if s1 - s0 > 0.01:
                    self._edge_strip(p, add(start, fwd(yaw), s0), yaw, s1 - s0, sign * w / 2, low=True)
                s = s1
            p.sides[side] = (start, yaw, length, sign * (w / 2 + KERB_WIDTH + PAVEMENT_WIDTH))
        if lane_marks and length > 2:
            self._marking(p, add(start, fwd(yaw), length / 2), yaw, length)
        return p

    def curve(self, name, start, yaw, radius, angle, width=None):
        """A bend from `start` facing `yaw`, centre line of `radius`, turning `angle` degrees (+ right)."""
        w = width or self.road_width
        if radius < w / 2 + 2:
            raise Problem("%s: curve %s has radius %.1f, too tight for a %.0f m road" % (self.name, name, radius, w))
        p = self._piece(name)
        sign = 1 if angle > 0 else -1
        centre = add(start, right(yaw), sign * radius)
        # Angles round the centre are yaws of the direction from the centre to the point.
        a0 = yaw - sign * 90
        a1 = a0 + angle
        self._arc_road(p, centre, radius, w, a0, a1)
        self._arc_kerb(p, centre, radius + w / 2, a0, a1, 1, key="left" if sign > 0 else "right")
        self._arc_kerb(p, centre, radius - w / 2, a0, a1, -1, key="right" if sign > 0 else "left")
        n = max(1, math.ceil(abs(angle) / MAX_ARC_STEP))
        pts = self._arc_points(centre, radius, a0, a1, n)
        for k in range(n):
            a, b = pts[k], pts[k + 1]
            self._marking(p, ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2), _yaw((b[0] - a[0], b[1] - a[1])), dist(a, b))
        p.end("in", start, yaw + 180, w)
        p.end("out", pts[-1], yaw + angle, w)
        p.centre, p.radius = centre, radius
        return p

    def junction(self, name, start, yaw, kind="X", width=None):
        """A crossing (X) or a T of roads of one width, entered at `start` facing `yaw`."""
        if kind not in ("X", "T"):
            raise Problem("%s: junction %s must be X or T, not %r" % (self.name, name, kind))
        w = width or self.road_width
        p = self._piece(name)
        e = w / 2 + CORNER_RADIUS  # from the centre to each arm's end
        c = add(start, fwd(yaw), e)
        arms = {"in": 180, "left": -90, "right": 90}
        if kind == "X":
            arms["ahead"] = 0
        for arm, a in arms.items():
            p.end(arm, add(c, fwd(yaw + a), e), yaw + a, w)
        self._asphalt(p, c, yaw + 90, w, 2 * e)            # across
        if kind == "X":
            self._asphalt(p, c, yaw, w, 2 * e)
        else:
            self._asphalt(p, add(c, fwd(yaw), -e / 2 + w / 4), yaw, w, e + w / 2)
            # The closed side: a straight kerb across the top.
            self._edge_strip(p, in_frame(c, yaw, -e, 0), yaw + 90, 2 * e, -w / 2, key="top")
        # The rounds at the corners, and the asphalt between each round and the two roads.
        quadrants = [(-1, -1), (1, -1)] + ([(-1, 1), (1, 1)] if kind == "X" else [])
        for sx, sz in quadrants:
            cc = in_frame(c, yaw, sx * e, sz * e)
            # The round runs from the along-road's kerb (direction -x from its centre) to the
            # across-road's kerb (direction -z), facing the junction.
            a_x = yaw + (-90 if sx > 0 else 90)
            a_z = yaw + (180 if sz > 0 else 0)
            a_end = a_x + _norm(a_z - a_x)
            self._arc_kerb(p, cc, CORNER_RADIUS, a_x, a_end, -1, key="corner%d" % len(p.backs))
            fill = CORNER_RADIUS * (math.sqrt(2) - 1) + 0.2
            self._arc_road(p, cc, CORNER_RADIUS + fill / 2 - 0.1, fill, a_x, a_end)
            light = add(cc, fwd(a_x + _norm(a_z - a_x) / 2), CORNER_RADIUS - KERB_WIDTH - 1.0)
            self.traffic_light(light, yaw + (180 if sz > 0 else 0))
        if kind == "T":
            self.traffic_light(in_frame(c, yaw, 0, w / 2 + KERB_WIDTH + 1.0), yaw + 180)
        p.centre = c
        return p

    def roundabout(self, name, start, yaw, radius=14.0, arms=(-90, 0, 90), width=None):
        """A ring road round an island of `radius` (the ring's centre line), entered at `start` facing `yaw`."""
        w = width or self.road_width
        p = self._piece(name)
        island = radius - w / 2
        if island < 3:
            raise Problem("%s: roundabout %s leaves an island of %.1f m" % (self.name, name, island))
        outer = radius + w / 2
        stub = CORNER_RADIUS
        c = add(start, fwd(yaw), outer + stub)
        all_arms = [180] + [a for a in arms]
        for k, a in enumerate(all_arms):
            nm = "in" if k == 0 else "arm%d" % (k - 1)
            p.end(nm, add(c, fwd(yaw + a), outer + stub), yaw + a, w)
        # The ring: asphalt in sectors, the island's kerb and the outer kerb between the arms.
        self._arc_road(p, c, radius, w, 0, 360)
        self._arc_kerb(p, c, island, 0, 360, -1, pavement=False)
        self._add("Props", {"name": "%s_Island" % name, "position": vec(c, 0.1), "scale": [r3(2 * island), 0.2,
                                                                                          r3(2 * island)],
                            "components": [{"type": "Renderer", "shape": "cylinder", "materials": ["Grass"]}]})
        self.tree(c)
        p.solid.append(Rect(c, yaw, island * 1.4, island * 1.4))
        # Gaps in the outer kerb where each arm meets the ring (half-angle of the arm's mouth).
        half_gap = math.degrees(math.asin(min(1.0, (w / 2) / outer)))
        angles = sorted(_norm(yaw + a) % 360 for a in all_arms)
        for k, a in enumerate(angles):
            b = angles[(k + 1) % len(angles)] + (360 if k + 1 == len(angles) else 0)
            if b - a > 2 * half_gap + 1:
                self._arc_kerb(p, c, outer, a + half_gap, b - half_gap, 1, key="ring%d" % k)
        for a in all_arms:
            ay = yaw + a
            mouth = add(c, fwd(ay), outer - 1.0)
            self._asphalt(p, add(mouth, fwd(ay), (stub + 1.0) / 2), ay, w, stub + 1.0)
            # The arm's kerbs, from where the ring's kerb stops to the end.
            for sgn in (-1, 1):
                k0 = add(add(c, fwd(ay), outer * math.cos(math.radians(half_gap))), right(ay), sgn * w / 2)
                end = add(add(c, fwd(ay), outer + stub), right(ay), sgn * w / 2)
                L = dist(k0, end)
                self._edge_strip(p, add(k0, right(ay), -sgn * w / 2), ay, L, sgn * w / 2,
                                 key="arm%d%s" % (all_arms.index(a), "r" if sgn > 0 else "l"))
        p.centre = c
        return p

    def slip_road(self, name, start, yaw, side="left", length=80.0, angle=35.0, radius=50.0, width=None, lane=7.0):
        """A straight road with a lane of width `lane` leaving it on `side` through `angle` degrees."""
        w = width or self.road_width
        sgn = 1 if side == "right" else -1
        p = self._piece(name)
        p.end("in", start, yaw + 180, w)
        p.end("out", add(start, fwd(yaw), length), yaw, w)
        self._asphalt(p, add(start, fwd(yaw), length / 2), yaw, w, length)
        self._marking(p, add(start, fwd(yaw), length / 2), yaw, length)
        self._edge_strip(p, start, yaw, length, -sgn * w / 2)
        split = length * 0.25
        # The lane's centre line starts inside the main road's edge and bends away from it:
        # its far edge (radius - lane/2) leaves from the main road's kerb line at the split.
        b0 = add(add(start, fwd(yaw), split), right(yaw), sgn * (w / 2 - lane / 2))
        centre = add(b0, right(yaw), sgn * radius)
        a0 = yaw - sgn * 90
        a1 = a0 + sgn * angle
        self._arc_road(p, centre, radius, lane, a0, a1)
        self._edge_strip(p, start, yaw, split, sgn * w / 2)
        self._arc_kerb(p, centre, radius - lane / 2, a0, a1, -1, key="lane")
        # The nose: where the lane's near edge is 2 m clear of the main road's edge, kerbs
        # along both roads from there, joined across.
        frame = Rect(start, yaw, 0, 0)
        near_r = radius + lane / 2
        nose = None
        for k in range(1, 401):
            a = a0 + sgn * angle * k / 400
            x, s = frame.local(add(centre, fwd(a), near_r))
            if abs(x) >= w / 2 + 2.0:
                nose = (a, s, add(centre, fwd(a), near_r))
                break
        if nose is None or nose[1] > length - 1:
            raise Problem("%s: slip road %s: the lane does not clear the main road within its length" %
                          (self.name, name))
        nose_a, nose_s, nose_p = nose
        self._arc_kerb(p, centre, near_r, nose_a, a1, 1, pavement=False)
        self._edge_strip(p, add(start, fwd(yaw), nose_s), yaw, length - nose_s, sgn * w / 2, key="nose")
        main_kerb = add(add(start, fwd(yaw), nose_s), right(yaw), sgn * (w / 2 + KERB_WIDTH / 2))
        across = Rect(((main_kerb[0] + nose_p[0]) / 2, (main_kerb[1] + nose_p[1]) / 2),
                      _yaw((nose_p[0] - main_kerb[0], nose_p[1] - main_kerb[1])), KERB_WIDTH, dist(main_kerb, nose_p))
        p.solid.append(across)
        self._add("Kerbs", _box("%s_Nose" % name, across.centre, across.yaw, (KERB_WIDTH, KERB_HEIGHT, across.length),
                                0, "GuardKerb", True, PAVEMENT))
        # Between the lane and the main road before the nose: hatched asphalt.
        gore = Rect(add(add(start, fwd(yaw), (split + nose_s) / 2), right(yaw), sgn * (w / 2 + 1.1)), yaw, 2.2,
                    max(0.1, nose_s - split))
        p.road.append(gore)
        self._add("Roads", _box("%s_Gore" % name, gore.centre, yaw, (gore.width, ROAD_THICKNESS, gore.length), 0,
                                "Road", True, ASPHALT))
        # The lane runs on straight to its end.
        bend_end = add(centre, fwd(a1), radius)
        by = yaw + sgn * angle
        tail = 12.0
        self._asphalt(p, add(bend_end, fwd(by), tail / 2), by, lane, tail)
        for s in (-1, 1):
            self._edge_strip(p, bend_end, by, tail, s * lane / 2, key="lane" if s == sgn else "nose")
        p.end("branch", add(bend_end, fwd(by), tail), by, lane)
        return p

    def lay(self, prefix, start, yaw, pieces):
        """A road of `pieces` in the table grammar (ROAD_PIECES), each starting where the last one
        leaves (at the exit it names); the pieces are named prefix0, prefix1, ... Returns them."""
        laid = []
        at = (start, yaw)
        for k, (kind, a) in enumerate(read_pieces(pieces, ROAD_PIECES, "%s: road %s" % (self.name, prefix))):
            name = "%s%d" % (prefix, k)
            out = a.get("exit", "out")
            if kind == "straight":
                piece = self.straight(name, *at, a["length"], width=a.get("width"))
            elif kind == "turn":
                if a["side"] not in ("L", "R"):
                    raise Problem("%s: road %s, piece %d: a turn is \"L\" or \"R\", not %r" %
                                  (self.name, prefix, k, a["side"]))
                piece = self.curve(name, *at, a.get("radius", TURN_RADIUS), 90 if a["side"] == "R" else -90)
            elif kind == "curve":
                piece = self.curve(name, *at, a["radius"], a["angle"])
            elif kind == "junction":
                piece = self.junction(name, *at, kind=a["kind"])
            elif kind == "roundabout":
                piece = self.roundabout(name, *at, radius=a.get("radius", 14.0), arms=a.get("arms", (-90, 0, 90)))
            else:
                piece = self.slip_road(name, *at, side=a["side"])
            if out not in piece.ends or out == "in":
                raise Problem("%s: road %s, piece %d (%s) has no exit %r (it has %s)" %
                              (self.name, prefix, k, kind, out, ", ".join(e for e in piece.ends if e != "in")))
            at = piece.exit(out)
            laid.append(piece)
        return laid

    def close(self, ends):
        """A kerb and a wall across each road end: a dead end."""
        for e in ends:
            e.closed = True
            c = add(e.pos, fwd(e.yaw), KERB_WIDTH / 2)
            width = e.width + 2 * (KERB_WIDTH + PAVEMENT_WIDTH)
            self._add("Kerbs", _box("%s_End%s" % (e.piece.name, e.name), c, e.yaw, (width, KERB_HEIGHT, KERB_WIDTH),
                                    0, "GuardKerb", True, PAVEMENT))
            self.extra_solid.append(Rect(c, e.yaw, width, KERB_WIDTH))
            wc = add(e.pos, fwd(e.yaw), PAVEMENT_WIDTH + 0.5)
            self._add("Blocks", _box("%s_Wall%s" % (e.piece.name, e.name), wc, e.yaw, (width + 1, 2.0, 0.5), 0,
                                     "Wall", True))
            self.extra_solid.append(Rect(wc, e.yaw, width + 1, 0.5))

    def open_ends(self):
        """Road ends that meet no other piece's end and are not closed."""
        ends = [e for p in self.pieces for e in p.ends.values()]
        return [e for e in ends if not e.closed and not any(o is not e and _meets(e, o) for o in ends)]

    # ------------------------------------------------------------ the town beside the roads

    def _side(self, piece, side):
        if side not in piece.sides:
            raise Problem("%s: piece %s has no straight %s side" % (self.name, piece.name, side))
        return piece.sides[side]

    def line(self, piece, side, kind, gaps=(), seed=0, depth=14.0):
        """Buildings, a wall, a fence, a hedge or trees along the back of a piece's pavement on `side`
        ("left"/"right" of its driving direction, or a key of `piece.backs`: "corner0", "ring1", "lane",
        ...), leaving `gaps` ((s0, s1) stretches along it) open."""
        if side not in piece.backs:
            raise Problem("%s: piece %s has no pavement %r (it has %s)" %
                          (self.name, piece.name, side, sorted(piece.backs)))
        piece.lined.add(side)
        s = 0.0
        for k, (a, b) in enumerate(piece.backs[side]):
            length = dist(a, b)
            spans, t = [], 0.0
            for g0, g1 in sorted(gaps):
                g0, g1 = max(g0 - s, 0.0), min(g1 - s, length)
                if g1 > g0:
                    spans.append((t, g0))
                    t = g1
            spans.append((t, length))
            d = ((b[0] - a[0]) / length, (b[1] - a[1]) / length) if length else (0, 0)
            for t0, t1 in spans:
                if t1 - t0 > 0.3:
                    self.block("%s_%s" % (piece.name, self._name("B")), add(a, d, t0), add(a, d, t1), depth, kind,
                               seed + k + int(s))
            s += length

    def enclose(self, kind="hedge"):
        """Line every pavement back that nothing stands along yet with `kind`."""
        for p in self.pieces:
            for key in list(p.backs):
                if key not in p.lined:
                    self.line(p, key, kind)

    def block(self, name, a, b, depth=14.0, kind="buildings", seed=0):
        """A row of `kind` along the line a->b, the street on its right; it stands on the left."""
        length = dist(a, b)
        if length < 0.5:
            return
        yaw = _yaw((b[0] - a[0], b[1] - a[1]))
        if kind == "buildings":
            back = add(add(a, fwd(yaw), length / 2), right(yaw), -depth / 2)
            self.extra_solid.append(Rect(back, yaw, depth, length))
            houses, s, k = [], 0.0, 0
            while s < length - 0.5:
                w = min(length - s, 9 + (seed * 7 + k * 5) % 8)
                h = 6 + ((seed * 3 + k * 7) % 5) * 3
                hc = add(add(a, fwd(yaw), s + w / 2), right(yaw), -depth / 2)
                houses.append(_box("House%d" % k, hc, yaw, (depth, h, w), 0, "Building"))
                s += w
                k += 1
            o = _box(name, back, yaw, (depth, 8, length), 0, None, True)
            # One collider for the row (its height does not matter to a bus); the houses draw it.
            o["scale"] = [1, 1, 1]
            o["position"] = vec(back, 0)
            o["components"] = [{"type": "Collider", "size": [r3(depth), 8, r3(length)], "center": [0, 4, 0]}]
            for hs in houses:
                # Houses as children: positions relative to the row's centre.
                hx, hy, hz = hs["position"]
                local = Rect(back, yaw, 0, 0).local((hx, hz))
                hs["position"] = [r3(local[0]), hy, r3(local[1])]
                del hs["rotation"]
            o["children"] = houses
            self._add("Blocks", o)
            return
        edges = {"wall": ("Wall", 0.5, 2.0), "fence": ("Fence", 0.2, 1.6), "hedge": ("Hedge", 1.2, 1.8)}
        if kind in edges:
            material, thick, height = edges[kind]
            c = add(add(a, fwd(yaw), length / 2), right(yaw), -thick / 2)
            self._add("Blocks", _box(name, c, yaw, (thick, height, length), 0, material, True))
            self.extra_solid.append(Rect(c, yaw, thick, length))
            return
        if kind == "trees":
            n = max(1, math.ceil(length / 3.0))
            for k in range(n + 1):
                self.tree(add(add(a, fwd(yaw), length * k / n), right(yaw), -0.8), solid=True)
            return
        raise Problem("%s: %s: no such row kind %r" % (self.name, name, kind))

    def park(self, name, centre, yaw, width, length, hedge=True, trees=4):
        """A grass field (a bus may drive on it, slowly) with a hedge round it and a few trees."""
        r = Rect(centre, yaw, width, length)
        self.extra_ground.append(r)
        self._add("Blocks", _box(name, centre, yaw, (width, 0.04, length), 0, "Grass", True, GRASS))
        if hedge:
            for sx, sz, w, l in ((-1, 0, 1.2, length), (1, 0, 1.2, length), (0, -1, width, 1.2), (0, 1, width, 1.2)):
                c = in_frame(centre, yaw, sx * (width / 2 - 0.6), sz * (length / 2 - 0.6))
                self._add("Blocks", _box("%s_Hedge%s" % (name, self._name("")), c, yaw, (w, 1.8, l), 0, "Hedge", True))
                self.extra_solid.append(Rect(c, yaw, w, l))
        for k in range(trees):
            t = (k + 0.5) / trees
            self.tree(in_frame(centre, yaw, (width / 4) * (1 if k % 2 else -1), length * (t - 0.5)), solid=True)
        return r

    def lot(self, name, centre, yaw, width, length, surface=GRAVEL):
        """An open lot of gravel (or asphalt) a bus may use."""
        r = Rect(centre, yaw, width, length)
        (self.extra_road if surface == ASPHALT else self.extra_ground).append(r)
        self._add("Roads", _box(name, centre, yaw, (width, ROAD_THICKNESS, length), 0,
                                "Road" if surface == ASPHALT else "Gravel", True, surface))
        return r

    # ------------------------------------------------------------ props

    def _prop(self, kind, p, yaw, size, y=0.0, solid=False, shape=None, material=None):
        o = _box(self._name(kind), p, yaw, size, y, material or kind, solid, None, shape)
        if solid:
            self.extra_solid.append(Rect(p, yaw, size[0], size[2]))
        return self._add("Props", o)

    def lamp(self, p, yaw=0.0):
        """A street lamp: the post's box; the window draws the arm and the light facing `yaw`."""
        return self._prop("Lamp", p, yaw, (0.25, 6.0, 0.25))

    def bench(self, p, yaw=0.0):
        """A bench facing `yaw`."""
        return self._prop("Bench", p, yaw, (0.6, 0.9, 1.8))

    def shelter(self, p, yaw=0.0):
        """A bus shelter open towards `yaw` (the road)."""
        return self._prop("Shelter", p, yaw, (1.6, 2.5, 4.0), material="BusShelter")

    def traffic_light(self, p, yaw=0.0):
        """A traffic light facing `yaw` (decoration: the lights cycle in the window)."""
        return self._prop("TrafficLight", p, yaw, (0.3, 3.6, 0.3))

    def parked_car(self, p, yaw=0.0):
        """A parked car: solid (it stands where a bus can reach it)."""
        return self._prop("ParkedCar", p, yaw, (1.8, 1.5, 4.2), solid=True)

    def tree(self, p, solid=False):
        """A tree: trunk and crown in one box; solid trees stop a bus at the trunk."""
        o = self._add("Props", {"name": self._name("Tree"), "position": vec(p, 3.0), "scale": [3, 6, 3],
                                "components": [{"type": "Renderer", "materials": ["Tree"]}]})
        if solid:
            o["components"].append({"type": "Collider", "size": [0.2, 1, 0.2]})
            self.extra_solid.append(Rect(p, 0, 0.6, 0.6))
        return o

    def hill(self, p, radius, height):
        """A hill standing on the ground: a dome of `radius` at its foot, `height` at its top."""
        return self._add("Props", {"name": self._name("Hill"), "position": vec(p, 0),
                                   "scale": [r3(2 * radius), r3(2 * height), r3(2 * radius)],
                                   "components": [{"type": "Renderer", "shape": "sphere", "materials": ["Hill"]}]})

    def lamps(self, piece, side, every=25.0):
        start, yaw, length, off = self._side(piece, side)
        inset = off - (1 if off > 0 else -1) * (PAVEMENT_WIDTH - 0.5)
        s = every / 2
        while s < length:
            self.lamp(add(add(start, fwd(yaw), s), right(yaw), inset), yaw + (90 if off < 0 else -90))
            s += every

    def benches(self, piece, side, at):
        start, yaw, length, off = self._side(piece, side)
        inset = off - (1 if off > 0 else -1) * (PAVEMENT_WIDTH * 0.6)
        for s in at:
            self.bench(add(add(start, fwd(yaw), s), right(yaw), inset), yaw + (90 if off < 0 else -90))

    def parked_cars(self, piece, side, at):
        """Cars parked against the kerb at distances `at` along a straight piece."""
        start, yaw, length, off = self._side(piece, side)
        lane = off - (1 if off > 0 else -1) * (PAVEMENT_WIDTH + KERB_WIDTH + 1.1)
        for s in at:
            self.parked_car(add(add(start, fwd(yaw), s), right(yaw), lane), yaw)

    # ------------------------------------------------------------ output

    def scene_object(self, name="Town", merge=False):
        """One object holding everything the town put in the scene, in groups; with `merge`,
        one object per road piece (with everything laid along it: kerbs, pavements, markings,
        its rows of houses) and one per MERGE_CELL square for the props, each drawing its
        boxes as the parts of one renderer and holding its solid ones as the parts of one
        collider: the same town in a few hundred objects instead of thousands."""
        if merge:
            return {"name": name, "children": self._merged()}
        return {"name": name, "children": [{"name": g, "children": objs} for g, objs in self.groups.items() if objs]}

    def _owner(self, obj_name):
        """The piece an object was laid for (its name starts with the piece's and "_"), or None."""
        names = self._piece_names if hasattr(self, "_piece_names") else None
        if names is None:
            names = self._piece_names = {p.name for p in self.pieces}
        k = obj_name.find("_")
        while k > 0:
            if obj_name[:k] in names:
                return obj_name[:k]
            k = obj_name.find("_", k + 1)
        return None

    def _merged(self):
        buckets = {}  # name -> ([render parts], [collider parts]) in the order first met
        for objs in self.groups.values():
            for o in objs:
                owner = self._owner(o["name"])
                if owner is None:
                    x, _, z = o.get("position", [0, 0, 0])
                    owner = "Props%+d%+d" % (math.floor(x / MERGE_CELL) * MERGE_CELL,
                                             math.floor(z / MERGE_CELL) * MERGE_CELL)
                draw, solid = buckets.setdefault(owner, ([], []))
                _flatten(o, (0.0, 0.0, 0.0), 0.0, draw, solid)
        return [_merged_object(n, draw, solid) for n, (draw, solid) in buckets.items()]

    # ------------------------------------------------------------ checks

    def check(self, start, targets):
        self.check_joins()
        grid = self._grid()
        self.check_reachable(start, targets, grid)
        self.check_edges(start, grid)

    def check_joins(self):
        ends = [e for p in self.pieces for e in p.ends.values()]
        for e in ends:
            if e.closed:
                continue
            meets = [o for o in ends if o is not e and _meets(e, o)]
            if not meets:
                near = min((o for o in ends if o is not e), key=lambda o: dist(o.pos, e.pos), default=None)
                what = "" if near is None else "; nearest is %s, %.1f m away, facing %.0f" % (
                    near, dist(near.pos, e.pos), near.yaw)
                raise Problem("%s: road end %s (facing %.0f) meets no other road and is not closed%s" %
                              (self.name, e, e.yaw, what))
            o = meets[0]
            if abs(o.width - e.width) > 0.01:
                raise Problem("%s: road ends %s and %s meet with widths %.1f and %.1f" %
                              (self.name, e, o, e.width, o.width))

    def _grid(self):
        """The town on the checks' grid (what a bus's centre can be on, what is road or ground)."""
        return _Grid(self)

    def check_reachable(self, start, targets, grid=None):
        g = grid or self._grid()
        seen = g.flood(start, road_only=True)
        for k, t in enumerate(targets):
            if g.cell(t) not in seen:
                raise Problem("%s: target %d at (%.1f, %.1f) is not reached by road from (%.1f, %.1f)" %
                              (self.name, k, t[0], t[1], start[0], start[1]))

    def check_edges(self, start, grid=None):
        g = grid or self._grid()
        leak = g.flood(start, road_only=False, find_leak=True)
        if leak is not None:
            p = g.point(leak)
            near = min(((pc, e) for pc in self.pieces for e in pc.ends.values()), key=lambda x: dist(x[1].pos, p),
                       default=(None, None))
            where = "" if near[0] is None else " (near %s)" % near[1]
            raise Problem("%s: a bus can leave the town's ground at (%.1f, %.1f)%s: "
                          "a gap in the solid edges is wide enough for it" % (self.name, p[0], p[1], where))


MERGE_CELL = 100.0  # m: the square a merged town's props are grouped by


def _turned(d, yaw):
    """A plane offset (x right, z forward) of a frame turned by `yaw`, in the frame it stands in."""
    r, f = right(yaw), fwd(yaw)
    return (d[0] * r[0] + d[1] * f[0], d[0] * r[1] + d[1] * f[1])


def _flatten(o, at, yaw, draw, solid):
    """The boxes of object `o` (standing in a frame at `at`, turned `yaw`) and of its children,
    in world terms: (shape, material, centre, size, yaw) drawn and (centre, size, yaw, surface)
    solid."""
    px, py, pz = o.get("position", [0, 0, 0])
    rx, ry, rz = o.get("rotation", [0, 0, 0])
    scale = o.get("scale", [1, 1, 1])
    if rx or rz or o.get("active") is False or o.get("tag"):
        raise Problem("town object %s cannot be merged (tilted, inactive or tagged)" % o["name"])
    d = _turned((px, pz), yaw)
    centre = (at[0] + d[0], at[1] + py, at[2] + d[1])
    y = yaw + ry
    for c in o.get("components", []):
        if c["type"] == "Renderer":
            if len(c["materials"]) != 1:
                raise Problem("town object %s has %d materials" % (o["name"], len(c["materials"])))
            draw.append((c.get("shape", "box"), c["materials"][0], centre, scale, y))
        elif c["type"] == "Collider" and not c.get("isTrigger") and c.get("shape", "box") == "box":
            size = c.get("size", [1, 1, 1])
            cc = c.get("center", [0, 0, 0])
            off = _turned((cc[0] * scale[0], cc[2] * scale[2]), y)
            solid.append(((centre[0] + off[0], centre[1] + cc[1] * scale[1], centre[2] + off[1]),
                          [size[k] * scale[k] for k in range(3)], y, c.get("surface", ASPHALT)))
        else:
            raise Problem("town object %s has a %s that cannot be merged" % (o["name"], c["type"]))
    if o.get("children") and scale != [1, 1, 1]:
        raise Problem("town object %s is scaled and has children" % o["name"])
    for child in o.get("children", []):
        _flatten(child, centre, y, draw, solid)


def _merged_object(name, draw, solid):
    """One object at the middle of its boxes: a renderer of parts for each shape, and a collider
    of parts for the solid boxes."""
    points = [b[2] for b in draw] + [b[0] for b in solid]
    ref = (r3(sum(p[0] for p in points) / len(points)), 0, r3(sum(p[2] for p in points) / len(points)))

    def local(p):
        return [r3(p[0] - ref[0]), r3(p[1]), r3(p[2] - ref[2])]

    def yaws(values):
        ys = [r3((v + 180) % 360 - 180) for v in values]
        return ys if any(ys) else None

    comps = []
    for shape in dict.fromkeys(b[0] for b in draw):
        parts = [b for b in draw if b[0] == shape]
        materials = list(dict.fromkeys(b[1] for b in parts))
        r = {"type": "Renderer", "materials": materials}
        if shape != "box":
            r["shape"] = shape
        r["partCenters"] = [local(b[2]) for b in parts]
        r["partSizes"] = [[r3(v) for v in b[3]] for b in parts]
        ys = yaws(b[4] for b in parts)
        if ys:
            r["partYaws"] = ys
        if len(materials) > 1:
            r["partMaterials"] = [materials.index(b[1]) for b in parts]
        comps.append(r)
    if solid:
        c = {"type": "Collider", "partCenters": [local(b[0]) for b in solid],
             "partSizes": [[r3(v) for v in b[1]] for b in solid]}
        ys = yaws(b[2] for b in solid)
        if ys:
            c["partYaws"] = ys
        c["partSurfaces"] = [b[3] for b in solid]
        comps.append(c)
    return {"name": name, "position": [ref[0], 0, ref[2]], "components": comps}


def environment(hills=8):
    """The wide ground of grass (a bus off the town's roads is slow) and a ring of hills standing
    on it, inactive until a level starts."""
    return ground_and_hills(surface=GRASS, standing=True, hills=hills)


def _meets(e, o):
    return dist(e.pos, o.pos) < 0.05 and abs(_norm(e.yaw - o.yaw - 180)) < 0.5


class _Grid:
    """The town on a grid of CELL m: which cells a bus's centre can be on (not within its half width
    of anything solid, less a cell, so that the check errs towards finding gaps), and which are road
    or other ground."""

    CELL = 0.5

    def __init__(self, town):
        self.town = town
        roads = [r for p in town.pieces for r in p.road] + town.extra_road
        ground = [r for p in town.pieces for r in p.ground] + town.extra_ground
        solid = [r for p in town.pieces for r in p.solid] + town.extra_solid
        self.road = self._raster(roads, 0.0)
        self.ground = self._raster(ground, 0.0) | self.road
        grow = BUS_WIDTH / 2 - self.CELL
        self.blocked = self._raster(solid, max(0.0, grow))

    def cell(self, p):
        return (math.floor(p[0] / self.CELL), math.floor(p[1] / self.CELL))

    def point(self, c):
        return ((c[0] + 0.5) * self.CELL, (c[1] + 0.5) * self.CELL)

    def _raster(self, rects, grow):
        """The cells whose centres lie in any of the rectangles grown by `grow`, row by row: each
        row of cell centres crosses a rectangle in one stretch."""
        cells = set()
        h = self.CELL
        for r in rects:
            hw, hl = r.width / 2 + grow, r.length / 2 + grow
            corners = [in_frame(r.centre, r.yaw, sx * hw, sz * hl) for sx, sz in ((-1, -1), (1, -1), (1, 1), (-1, 1))]
            z_lo, z_hi = min(c[1] for c in corners), max(c[1] for c in corners)
            for j in range(math.ceil(z_lo / h - 0.5), math.floor(z_hi / h - 0.5) + 1):
                z = (j + 0.5) * h
                xs = []
                for k in range(4):
                    (ax, az), (bx, bz) = corners[k], corners[(k + 1) % 4]
                    if (az <= z <= bz) or (bz <= z <= az):
                        xs.append(ax if az == bz else ax + (z - az) * (bx - ax) / (bz - az))
                if not xs:
                    continue
                for i in range(math.ceil(min(xs) / h - 0.5), math.floor(max(xs) / h - 0.5) + 1):
                    cells.add((i, j))
        return cells

    def flood(self, start, road_only, find_leak=False):
        allowed = self.road if road_only else None
        first = self.cell(start)
        seen, todo = {first}, [first]
        while todo:
            c = todo.pop()
            if find_leak and c not in self.ground:
                return c
            for d in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                n = (c[0] + d[0], c[1] + d[1])
                if n in seen or n in self.blocked:
                    continue
                if allowed is not None and n not in allowed:
                    continue
                if not find_leak and allowed is None and n not in self.ground:
                    continue
                seen.add(n)
                todo.append(n)
        return None if find_leak else seen


# ---------------------------------------------------------------- added by the route town

def leave_corners_to_rows(piece):
    """Count a junction's corner pavements as lined: in a street grid the rows
    of the streets beside a corner meet behind it, so nothing need stand on the
    round itself (which would add a row for every few degrees of it). The
    town's edge check still proves the corner closed."""
    for key in piece.backs:
        if key.startswith("corner"):
            piece.lined.add(key)


def coarse_arcs(step):
    """Draw every arc from now on in steps of up to `step` degrees: a town of
    many junctions keeps its count of kerb, pavement and road pieces down (a
    bus and a player see no difference at a kerb's 6 m round)."""
    global MAX_ARC_STEP
    MAX_ARC_STEP = step


# ------------------------------------------------------------ added for the challenge levels

def unreached(town, start, points, within):
    """The points that no bus driving from `start` can bring its centre within `within` m of, on any
    ground it can reach (road, pavement at a bay, park, lot): a coin there cannot be taken."""
    g = town._grid()
    seen = g.flood(start, road_only=False)
    reach = math.ceil(within / g.CELL)
    out = []
    for p in points:
        c = g.cell(p)
        if not any((c[0] + i, c[1] + j) in seen and dist(g.point((c[0] + i, c[1] + j)), p) <= within
                   for i in range(-reach, reach + 1) for j in range(-reach, reach + 1)):
            out.append(p)
    return out
