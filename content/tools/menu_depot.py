"""The menu's backdrop: a bus depot round the showroom's bays, with the buses
of both lists parked in it, and a small town behind it from the world kit.

The showroom's own bays (where a bus on show stands on its turntable) are
two rows of the depot's yard; the parked buses stand in a row between them
and in the hall's doors, their noses towards the cameras. It is all scenery:
nothing in it has a collider (nothing drives in the menu), no game code reads
it, and every object stays as the scene starts it, so the menu behaves as it
would on a bare floor.

Plane coordinates are the kit's: a point on the ground is (x, z), yaw 0 faces
+z. The showroom rows run along +x; its cameras look along +z, so the hall
and the town stand on that side.
"""
import math

import buses
import world_kit as kit
from scene_writer import r3, vec, rot, xyz

YARD = ((-38.0, -28.0), (64.0, 84.0))   # the yard's corners (x, z)
BAY_WIDTH = 8.0
BAY_LENGTH = 15.0
PARK_ROW_Z = 20.0                       # the parked row between the showroom's rows
HALL = ((-30.0, 66.0), (56.0, 88.0))    # the bus hall's footprint
HALL_HEIGHT = 10.0
DOORS_X = [-18.0, -4.0, 10.0, 24.0, 38.0]
DOOR_SIZE = (7.0, 6.0)                  # width, height
IN_THE_DOORS = [0, 2, 3]                # doors with a bus standing in them

STREET_Z = 104.0                        # the street behind the hall
SIDE_STREET_X = 86.0                    # and the one beside the yard


def bus(name, position, yaw, material, coach, listed, tag=None, active=True, extra=()):
    """A bus of the showroom's kind: its profile (the window draws its build
    from it), body, windows and four wheels."""
    length, height = (13.0, 3.4) if coach else (12.0, 3.0)
    wheels = [{"name": "Wheel%d" % k, "position": [sx * 1.1, 0.5, sz * length * 0.32], "rotation": [0, 0, 90],
               "scale": [1, 0.35, 1], "components": [{"type": "Renderer", "shape": "cylinder", "materials": ["Tyre"]}]}
              for k, (sx, sz) in enumerate([(1, 1), (-1, 1), (1, -1), (-1, -1)])]
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    o["position"] = position
    if yaw:
        o["rotation"] = rot(yaw)
    o["components"] = [buses.profile(listed)]
    o["children"] = [
        {"name": "Body", "position": [0, 0.5 + height / 2, 0], "scale": [2.5, height, length],
         "components": [{"type": "Renderer", "materials": [material]}]},
        {"name": "Windows", "position": [0, 1.2 + height / 2, 0.3], "scale": [2.52, 0.9, length - 1.5],
         "components": [{"type": "Renderer", "materials": ["Glass"]}]},
        {"name": "Wheels", "children": wheels}] + list(extra)
    return o


def _box(name, centre, size, material, y=0.0, yaw=0.0):
    """A plain box of `size` (x, y, z) standing at height `y` on the plane point `centre`."""
    o = {"name": name, "position": vec(centre, y + size[1] / 2)}
    if yaw:
        o["rotation"] = rot(yaw)
    o["scale"] = [r3(size[0]), r3(size[1]), r3(size[2])]
    o["components"] = [{"type": "Renderer", "materials": [material]}]
    return o


def _bay_lines(name, xs, z):
    """The painted lines either side of bays centred at `xs` along a row at `z`."""
    edges = sorted({r3(x + s * BAY_WIDTH / 2) for x in xs for s in (-1, 1)})
    return {"name": name, "children": [
        _box("Line%d" % k, (x, z), (0.3, 0.01, BAY_LENGTH), "Marking", kit.ROAD_THICKNESS) for k, x in enumerate(edges)]}


def _hall():
    (x0, z0), (x1, z1) = HALL
    w, d = x1 - x0, z1 - z0
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    front = z0 - 0.05
    parts = [
        _box("Walls", (cx, cz), (w, HALL_HEIGHT, d), "DepotWall"),
        _box("Roof", (cx, cz), (w + 1.0, 0.6, d + 1.0), "DepotRoof", HALL_HEIGHT),
        _box("Windows", (cx, front), (w - 4.0, 1.2, 0.1), "Glass", HALL_HEIGHT - 2.6),
        _box("Sign", (cx, front - 0.1), (16.0, 1.6, 0.2), "SignBlue", HALL_HEIGHT - 1.2),
    ]
    for k, x in enumerate(DOORS_X):
        parts.append(_box("Door%d" % k, (x, front), (DOOR_SIZE[0], DOOR_SIZE[1], 0.1), "DepotDoor"))
    return {"name": "Hall", "children": parts}


def _yard(route_xs, route_z, coach_xs, coach_z, park_xs):
    (x0, z0), (x1, z1) = YARD
    return {"name": "Yard", "children": [
        # On the ground as the kit's roads lie, the bays' paint on it.
        _box("Floor", ((x0 + x1) / 2, (z0 + z1) / 2), (x1 - x0, kit.ROAD_THICKNESS, z1 - z0), "DepotFloor"),
        _bay_lines("RouteBays", route_xs, route_z),
        _bay_lines("CoachBays", coach_xs, coach_z),
        _bay_lines("ParkBays", park_xs, PARK_ROW_Z)]}


def _parked(route_buses, coaches):
    """Every bus of both lists, parked: the row between the showroom's rows,
    then the hall's doors."""
    listed = [(b, m, False) for b, (_, _, m) in zip(buses.ROUTE_BUSES, route_buses)]
    listed += [(b, m, True) for b, (_, _, m) in zip(buses.COACHES, coaches)]
    row = listed[:len(listed) - len(IN_THE_DOORS)]
    out, xs = [], []
    for k, (b, m, coach) in enumerate(row):
        x = -12.0 + k * BAY_WIDTH
        xs.append(x)
        out.append(bus("Parked%d" % k, xyz(x, 0, PARK_ROW_Z), 180, m, coach, b))
    for k, (door, (b, m, coach)) in enumerate(zip(IN_THE_DOORS, listed[len(row):])):
        # Half in the hall: the wall hides the back of the bus, as an open door would.
        z = HALL[0][1] - 3.5
        out.append(bus("InDoor%d" % k, xyz(DOORS_X[door], 0, z), 180, m, coach, b))
    return out, xs


def _town():
    """The streets round the depot, from the world kit: one behind the hall
    (meeting the side street at a T), houses across both, trees and lamps on
    the depot's side, and the grass and hills of the road modes round it all."""
    town = kit.Town("MenuTown")
    side = town.straight("SideStreet", (SIDE_STREET_X, -160.0), 0, STREET_Z - kit.ROAD_WIDTH / 2 + 160.0)
    t = town.junction("Corner", *side.exit(), kind="T")
    west = town.straight("BackStreet", *t.exit("left"), 260)
    east = town.straight("EastStreet", *t.exit("right"), 120)
    town.line(west, "right", "buildings", seed=3)
    town.line(east, "left", "buildings", seed=5)
    town.line(east, "right", "buildings", seed=7)
    town.line(side, "right", "buildings", seed=9)
    town.lamps(west, "left", every=30)
    town.lamps(side, "left", every=30)
    (x0, _), (x1, z1) = YARD
    # Trees between the hall and the street, and along the yard's east side.
    for k in range(9):
        town.tree((x0 + 6 + k * (x1 - x0 - 12) / 8, (HALL[1][1] + STREET_Z - kit.ROAD_WIDTH / 2) / 2))
    for k in range(6):
        town.tree(((x1 + SIDE_STREET_X - kit.ROAD_WIDTH / 2) / 2, -20 + k * 18))
    # The yard's fence on its three open sides (the hall closes the fourth).
    (x0, z0), (x1, z1) = YARD
    town.block("FenceWest", (x0, z1), (x0, z0), kind="fence")
    town.block("FenceSouth", (x0, z0), (x1, z0), kind="fence")
    town.block("FenceEast", (x1, z0), (x1, z1), kind="fence")
    for k, x in enumerate((x0 + 4, x1 - 4)):
        town.lamp((x, 10.0), 90 if k == 0 else -90)
        town.lamp((x, 50.0), 90 if k == 0 else -90)
    env = kit.environment()
    env.pop("active", None)  # the menu stands in it from the start
    return [env, town.scene_object("Town")]


def _no_colliders(o):
    """The object with every collider taken out, its children likewise."""
    o = dict(o)
    if "components" in o:
        o["components"] = [c for c in o["components"] if c.get("type") != "Collider"]
        if not o["components"]:
            del o["components"]
    if "children" in o:
        o["children"] = [_no_colliders(c) for c in o["children"]]
    return o


def depot(route_xs, route_z, coach_xs, coach_z, route_buses, coaches):
    """The depot's scene objects: the yard with the bays of the showroom's rows
    (bus centres `route_xs` at `route_z`, `coach_xs` at `coach_z`), the parked
    buses, the hall and the town. `route_buses` and `coaches` are the
    showroom's (name, price, material) rows, whose colours the parked buses take."""
    parked, park_xs = _parked(route_buses, coaches)
    return [_no_colliders(o) for o in [
        {"name": "Depot", "children": [_yard(route_xs, route_z, coach_xs, coach_z, park_xs), _hall(),
                                       {"name": "Parked", "children": parked}]}] + _town()]


def overview_camera():
    """The menu camera's pose before the showroom places it: above the
    showroom's empty bays, looking down on the noses of the parked row (in
    sight under the main panel), the hall and the town's roofs beyond it."""
    eye, target = (-4.0, 9.0, 4.0), (4.0, 2.5, 44.0)
    dx, dy, dz = (target[k] - eye[k] for k in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return xyz(*eye), [r3(pitch), r3(yaw), 0]
