"""The menu's backdrop: a bus depot round the showroom's bays, with buses
parked in it, and a small town behind it from the world kit.

The showroom's own bays (where a bus on show stands on its turntable) are
two rows of the depot's yard; the route buses stand parked in a row between
them and a coach in one of the hall's doors, their noses towards the cameras. It is all scenery:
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
from scene_writer import r3, rot, vec, vehicle_body, wheel_group, xyz

YARD = ((-38.0, -28.0), (64.0, 84.0))   # the yard's corners (x, z)
BAY_WIDTH = 8.0
BAY_LENGTH = 15.0
PARK_ROW_Z = 20.0                       # the parked row between the showroom's rows
HALL = ((-30.0, 66.0), (56.0, 88.0))    # the bus hall's footprint
HALL_HEIGHT = 10.0
DOORS_X = [-18.0, -4.0, 10.0, 24.0, 38.0]
DOOR_SIZE = (7.0, 6.0)                  # width, height
IN_THE_DOORS = [3]                      # doors with a bus standing in them

STREET_Z = 104.0                        # the street behind the hall
EAST_HOUSES_X = 84.0                    # the houses beyond the yard's east side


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
        vehicle_body("Body", [0, 0.5 + height / 2, 0], [2.5, height, length], material),
        {"name": "Windows", "position": [0, 1.2 + height / 2, 0.3], "scale": [2.52, 0.9, length - 1.5],
         "components": [{"type": "Renderer", "materials": ["Glass"]}]},
        wheel_group(wheels)] + list(extra)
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
        _box("Line%d" % k, (x, z), (0.3, 0.01, BAY_LENGTH), "MarkingSolid", kit.ROAD_THICKNESS) for k, x in enumerate(edges)]}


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


def _yard(route_xs, route_z, park_xs):
    (x0, z0), (x1, z1) = YARD
    return {"name": "Yard", "children": [
        # On the ground as the kit's roads lie, the bays' paint on it.
        _box("Floor", ((x0 + x1) / 2, (z0 + z1) / 2), (x1 - x0, kit.ROAD_THICKNESS, z1 - z0), "DepotFloor"),
        _bay_lines("RouteBays", route_xs, route_z),
        _bay_lines("ParkBays", park_xs, PARK_ROW_Z)]}


def _parked(route_buses, coaches):
    """The parked buses and the centres of the parked row's bays: the route
    list in the row between the showroom's rows, coaches in the hall's doors
    named by IN_THE_DOORS (each parts to draw, so few)."""
    listed = [(b, m, False) for b, (_, _, m) in zip(buses.ROUTE_BUSES, route_buses)]
    listed += [(b, m, True) for b, (_, _, m) in zip(buses.COACHES, coaches)]
    # The main view looks down on the row; the coach is seen past the coach on show.
    row = [x for x in listed if not x[2]]
    out, xs = [], []
    for k, (b, m, coach) in enumerate(row):
        x = -12.0 + k * BAY_WIDTH
        xs.append(x)
        out.append(bus("Parked%d" % k, xyz(x, 0, PARK_ROW_Z), 180, m, coach, b))
    for k, (door, (b, m, coach)) in enumerate(zip(IN_THE_DOORS, [x for x in listed if x[2]][1:])):
        # Half in the hall: the wall hides the back of the bus, as an open door would.
        z = HALL[0][1] - 3.5
        out.append(bus("InDoor%d" % k, xyz(DOORS_X[door], 0, z), 180, m, coach, b))
    return out, xs


def _street(town, name, start, yaw, length):
    """A street of the kit with low kerbs and no painted lines of its own (the
    window marks asphalt by itself): seen only from the yard, it needs no more
    than its outline, and so it costs a handful of parts to draw."""
    return town.straight(name, start, yaw, length, lane_marks=False,
                         gaps=(("left", 0, length), ("right", 0, length)))


def _town():
    """The street behind the hall, from the world kit: houses across it and
    down the yard's east side, trees and lamps on the depot's side, and the
    grass and hills of the road modes round it all."""
    town = kit.Town("MenuTown")
    (x0, z0), (x1, z1) = YARD
    back = _street(town, "BackStreet", (-110.0, STREET_Z), 90, 240)
    town.line(back, "left", "buildings", seed=3)
    # The houses down the east side face the yard across a strip of grass.
    town.block("EastHouses", (EAST_HOUSES_X, STREET_Z - kit.ROAD_WIDTH), (EAST_HOUSES_X, z0), kind="buildings",
               seed=5)
    for k in range(2):
        town.lamp((-10.0 + k * 40, STREET_Z - kit.ROAD_WIDTH / 2 - 1.5), 0)
    # Trees between the hall and the street, and between the yard and the east houses.
    for k in range(5):
        town.tree((x0 + 8 + k * (x1 - x0 - 16) / 4, (HALL[1][1] + STREET_Z - kit.ROAD_WIDTH / 2) / 2))
    for k in range(4):
        town.tree(((x1 + EAST_HOUSES_X) / 2, z0 + 10 + k * 26))
    # A hedge round the yard's three open sides (the hall closes the fourth).
    town.block("HedgeWest", (x0, z1), (x0, z0), kind="hedge")
    town.block("HedgeSouth", (x0, z0), (x1, z0), kind="hedge")
    town.block("HedgeEast", (x1, z0), (x1, z1), kind="hedge")
    for x, yaw in ((x0 + 3, 90), (x1 - 3, -90)):
        town.lamp((x, 30.0), yaw)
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


def depot(route_xs, route_z, route_buses, coaches):
    """The depot's scene objects: the yard with the bays of the showroom's
    route row (bus centres `route_xs` at `route_z`) and of the parked row, the parked
    buses, the hall and the town. `route_buses` and `coaches` are the
    showroom's (name, price, material) rows, whose colours the parked buses take."""
    parked, park_xs = _parked(route_buses, coaches)
    return [_no_colliders(o) for o in [
        {"name": "Depot", "children": [_yard(route_xs, route_z, park_xs), _hall(),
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
