#!/usr/bin/env python3
"""The world kit's checks: a town of every piece passes, and the layouts they are there
to catch are refused with what is wrong and where."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import world_kit as kit  # noqa: E402
from scene_writer import Problem  # noqa: E402


def every_piece(town):
    """A small town with one of each road piece, lined and closed. Returns (start, targets)."""
    a = town.straight("A", (0, 0), 0, 100, gaps=[("right", 40, 55)])
    b = town.curve("B", *a.exit(), radius=25, angle=90)
    j = town.junction("J", *b.exit(), kind="X")
    c = town.straight("C", *j.exit("ahead"), 80)
    r = town.roundabout("R", *c.exit(), radius=14, arms=(-90, 0, 90))
    s = town.slip_road("S", *r.exit("arm1"), side="left", length=80)
    town.curve("E", *j.exit("left"), radius=40, angle=-45)
    t = town.junction("T", *s.exit("out"), kind="T")
    town.straight("Lane", *s.exit("branch"), 30, width=7)
    town.close(town.open_ends())
    town.line(a, "right", "buildings")
    town.line(a, "left", "trees")
    town.enclose("hedge")
    town.parked_cars(c, "right", [30])
    inside = [kit.add(e.pos, kit.fwd(e.yaw), -5) for e in (t.ends["left"], r.ends["arm0"], s.ends["branch"])]
    return (0, 5), [(0, 90)] + inside


def refused(test, build, *words):
    town = kit.Town("Test")
    with test.assertRaises(Problem) as caught:
        start, targets = build(town)
        town.check(start, targets)
    for w in words:
        test.assertIn(w, str(caught.exception))
    return str(caught.exception)


class GoodTown(unittest.TestCase):
    def test_every_piece_joins_reaches_and_holds(self):
        town = kit.Town("Test")
        start, targets = every_piece(town)
        town.check(start, targets)
        names = {o["name"] for g in town.scene_object()["children"] for o in g["children"]}
        self.assertTrue(any(n.startswith("TrafficLight") for n in names))

    def test_colliders_name_their_ground(self):
        town = kit.Town("Test")
        every_piece(town)
        kinds = {c.get("surface") for g in town.scene_object()["children"] for o in g["children"]
                 for c in o.get("components", []) if c["type"] == "Collider"}
        self.assertTrue({"asphalt", "pavement"} <= kinds)


def world_boxes(objects, at=(0, 0, 0), yaw=0.0):
    """Every box the objects draw or hold solid, in world terms: ("draw", (shape, material), numbers)
    and ("solid", surface, numbers), the numbers being centre, size and yaw."""
    out = []

    def place(c, y, frame=at, turn=yaw):
        p = kit.in_frame((frame[0], frame[2]), turn, c[0], c[2])
        return (p[0], frame[1] + c[1], p[1]), (turn + y + 180) % 360 - 180

    def key(kind, what, *numbers):
        return kind, what, tuple(float(x) for v in numbers for x in (v if isinstance(v, (list, tuple)) else [v]))

    for o in objects:
        centre, y = place(o.get("position", [0, 0, 0]), o.get("rotation", [0, 0, 0])[1])
        scale = o.get("scale", [1, 1, 1])
        for c in o.get("components", []):
            parts = c.get("partSizes")
            if c["type"] == "Renderer" and parts:
                for k, size in enumerate(parts):
                    m = c["materials"][c.get("partMaterials", [0] * len(parts))[k]]
                    pc, py = place(c["partCenters"][k], c.get("partYaws", [0] * len(parts))[k], centre, y)
                    out.append(key("draw", (c.get("shape", "box"), m), pc, size, py))
            elif c["type"] == "Renderer":
                out.append(key("draw", (c.get("shape", "box"), c["materials"][0]), centre, scale, y))
            elif parts:
                for k, size in enumerate(parts):
                    pc, py = place(c["partCenters"][k], c.get("partYaws", [0] * len(parts))[k], centre, y)
                    out.append(key("solid", c["partSurfaces"][k], pc, size, py))
            else:
                cc = c.get("center", [0, 0, 0])
                p = kit.in_frame((centre[0], centre[2]), y, cc[0] * scale[0], cc[2] * scale[2])
                size = [a * b for a, b in zip(c.get("size", [1, 1, 1]), scale)]
                out.append(key("solid", c.get("surface", kit.ASPHALT), (p[0], centre[1] + cc[1] * scale[1], p[1]),
                               size, y))
        out += world_boxes(o.get("children", []), centre, y)
    return out


class MergedTown(unittest.TestCase):
    def test_merged_it_holds_every_box_in_far_fewer_objects(self):
        town = kit.Town("Test")
        every_piece(town)
        grouped = [o for g in town.scene_object()["children"] for o in g["children"]]
        merged = town.scene_object(merge=True)["children"]
        boxes, left = world_boxes(grouped), world_boxes(merged)
        self.assertEqual(len(left), len(boxes))
        for kind, what, numbers in boxes:
            # The same box, but for the last digit the files keep (3 decimals).
            near = [b for b in left if b[:2] == (kind, what) and
                    all(abs(x - y) < 0.002 or abs(abs(x - y) - 360) < 0.002 for x, y in zip(b[2], numbers))]
            self.assertTrue(near, "%s %s at %s is not in the merged town" % (kind, what, numbers[:3]))
            left.remove(near[0])
        self.assertLess(len(merged), len(grouped) / 5)
        names = {o["name"] for o in merged}
        self.assertTrue({p.name for p in town.pieces} <= names)
        for o in merged:
            colliders = [c for c in o["components"] if c["type"] == "Collider"]
            self.assertLessEqual(len(colliders), 1, o["name"])

    def test_what_cannot_be_merged_is_refused(self):
        town = kit.Town("Test")
        town.straight("A", (0, 0), 0, 50)
        town.groups["Props"].append({"name": "Gate", "tag": "Damage", "components": []})
        with self.assertRaises(Problem) as caught:
            town.scene_object(merge=True)
        self.assertIn("Gate", str(caught.exception))


class TableRoads(unittest.TestCase):
    def test_a_table_road_lays_its_pieces_end_to_end(self):
        town = kit.Town("Test")
        road = town.lay("Main", (0, 0), 0, [100, "R", ("junction", "X", "left"), ("curve", 40, 30),
                                            ("roundabout", "arm1"), ("slip", "right", "branch"), ("straight", 20, 7)])
        self.assertEqual([p.name for p in road], ["Main%d" % k for k in range(7)])
        town.close(town.open_ends())
        town.enclose()
        town.check((0, 5), [kit.add(road[-1].ends["out"].pos, kit.fwd(road[-1].ends["out"].yaw), -5)])

    def test_a_bad_table_road_is_refused_with_its_piece(self):
        cases = [
            ([100, ("junction", "X", "back")], "road Main, piece 1 (junction) has no exit 'back' (it has left, right, ahead)"),
            ([100, ("turn", "U")], "road Main, piece 1: a turn is \"L\" or \"R\", not 'U'"),
            ([("bridge", 10)], "road Main, piece 0: ('bridge', 10) is no piece"),
        ]
        for pieces, words in cases:
            with self.subTest(words):
                with self.assertRaises(Problem) as caught:
                    kit.Town("Test").lay("Main", (0, 0), 0, pieces)
                self.assertIn(words, str(caught.exception))


class RefusedLayouts(unittest.TestCase):
    def test_a_road_end_that_meets_nothing(self):
        def build(town):
            a = town.straight("A", (0, 0), 0, 50)
            town.straight("B", (0, 52), 0, 50)  # 2 m short of A's end
            town.close([a.ends["in"]])
            town.enclose()
            return (0, 5), []
        msg = refused(self, build, "road end A.out", "meets no other road", "nearest is B.in at (0.0, 52.0), 2.0 m away")
        self.assertIn("(0.0, 50.0)", msg)

    def test_roads_of_two_widths_meeting(self):
        def build(town):
            a = town.straight("A", (0, 0), 0, 50)
            town.straight("B", *a.exit(), 50, width=7)
            town.close([a.ends["in"], town.pieces[1].ends["out"]])
            return (0, 5), []
        refused(self, build, "widths 10.0 and 7.0")

    def test_a_target_off_the_road(self):
        def build(town):
            a = town.straight("A", (0, 0), 0, 50)
            town.close(town.open_ends())
            town.enclose()
            return (0, 5), [(0, 40), (30, 25)]
        refused(self, build, "target 1 at (30.0, 25.0) is not reached by road")

    def test_a_target_behind_a_closed_end(self):
        def build(town):
            a = town.straight("A", (0, 0), 0, 50)
            b = town.straight("B", (0, 50), 0, 50)
            town.close([a.ends["in"], a.ends["out"], b.ends["in"], b.ends["out"]])
            town.enclose()
            return (0, 5), [(0, 80)]
        refused(self, build, "target 0", "not reached by road")

    def test_an_unlined_pavement_lets_a_bus_out_at_a_bay(self):
        def build(town):
            a = town.straight("A", (0, 0), 0, 60, gaps=[("right", 20, 35)])
            town.close(town.open_ends())
            town.line(a, "left", "wall")
            return (0, 5), []
        refused(self, build, "a bus can leave the town's ground", "gap in the solid edges")

    def test_a_gap_in_a_row_lets_a_bus_through_only_when_it_is_wide_enough(self):
        def build(gap):
            def b(town):
                a = town.straight("A", (0, 0), 0, 60, gaps=[("right", 5, 55)])
                town.close(town.open_ends())
                town.line(a, "left", "wall")
                town.line(a, "right", "wall", gaps=[(30, 30 + gap)])
                return (0, 5), []
            return b
        for gap in (1.0, 2.0):
            town = kit.Town("Test")
            start, targets = build(gap)(town)
            town.check(start, targets)
        refused(self, build(2.6), "a bus can leave")

    def test_bad_pieces(self):
        cases = [
            (lambda t: t.curve("C", (0, 0), 0, radius=6, angle=90), "radius 6.0, too tight"),
            (lambda t: t.junction("J", (0, 0), 0, kind="Y"), "must be X or T"),
            (lambda t: t.roundabout("R", (0, 0), 0, radius=7), "leaves an island"),
            (lambda t: t.slip_road("S", (0, 0), 0, length=30), "does not clear the main road"),
            (lambda t: t.line(t.straight("A", (0, 0), 0, 10), "middle", "wall"), "has no pavement 'middle'"),
            (lambda t: t.line(t.straight("A", (0, 0), 0, 10), "left", "castle"), "no such row kind"),
            (lambda t: [t.straight("A", (0, 0), 0, 10), t.straight("A", (0, 20), 0, 10)], "two road pieces are named A"),
        ]
        for build, words in cases:
            with self.subTest(words):
                with self.assertRaises(Problem) as caught:
                    build(kit.Town("Test"))
                self.assertIn(words, str(caught.exception))


if __name__ == "__main__":
    unittest.main()
