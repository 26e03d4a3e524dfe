#!/usr/bin/env python3
"""The level tool's checks refuse the layouts they are there to catch: each
case below changes one level of the table (or one of the tool's layout
constants) so that the route would not fit the town or a hazard would not
work as a player must meet it, and names the part of the refusal that says
why. The table as it stands passes, town checks included."""
import contextlib
import copy
import os
import sys
import unittest
from unittest import mock

sys.dont_write_bytecode = True  # no cache files next to the content
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import route_levels as rl  # noqa: E402


def layout(level, **changes):
    out = copy.deepcopy(rl.LEVELS[level])
    out.update(changes)
    return out


def trap_with(rocks):
    """The rock trap prefab's layout with its rocks moved (x, y, z each)."""
    real = rl.rock_trap_layout()
    return lambda: dict(real, rocks=rocks)


BAD = [
    # (what is wrong, level, layout, patches, words the refusal holds)
    # The route and the town.
    ("a turn in the middle of a block", 1, layout(1, legs=[130, "L", 100, "R", 140]), {},
     "is not at a junction of the town"),
    ("a leg off the streets", 1, layout(1, start=(150, -280, 0), legs=[180]), {}, "does not run along a street"),
    ("straight on at a plain crossing", 1, layout(1, legs=[180, "S", 100]), {}, "is not at a junction"),
    ("a turn off the town at its corner", 6, layout(6, legs=[540, "R", 200]), {}, "is not at a junction"),
    ("no room for the turn prompt", 1, layout(1, start=(200, -140, 0), legs=[40, "L", 100, "R", 140],
                                              pick=(1, 50, 3)), {}, "too short to give the turn prompt"),
    ("a bus stop over a junction", 1, layout(1, pick=(0, 75, 3)), {}, "does not fit on one street"),
    ("a turn that clips the corner's kerb", 1, layout(1), {"TURN_RADIUS": 22.0}, "from a kerb or wall"),
    # Hazards.
    ("junction next to the pick-up", 3, layout(3, pick=(0, 70, 3), traffic=[dict(leg=0, at=90, meet=20)]), {},
     "from the Pick stop"),
    ("junction at a corner", 3, layout(3, traffic=[dict(leg=1, at=0, meet=20)]), {}, "not on a straight stretch"),
    ("junction away from a crossing", 3, layout(3, traffic=[dict(leg=1, at=60, meet=20)]), {},
     "is not at a crossing"),
    ("crates before the pick-up", 9, layout(9, crates=[(0, 20, 1)]), {}, "before the first pick-up"),
    ("crates on a level without a pick-up", 0, layout(0, crates=[(0, 60, 1)]), {}, "has none"),
    ("crates in the bus's way", 3, layout(3), {"CRATE_OFFSET": 2.5}, "crate 0 is"),
    ("crates out of any line's reach", 3, layout(3), {"CRATE_OFFSET": 7.0}, "crate 0 is"),
    ("rocks coming down in the corner", 4, layout(4, rocks=[(1, 190)]), {}, "not on a straight stretch"),
    ("rocks onto the bus stop", 1, layout(1, rocks=[(0, 25)]), {}, "from the Pick stop"),
    ("rocks beside the lane", 4, layout(4), {"rock_trap_layout": trap_with([(3.0, 8.9, 30)])},
     "outside the bus's lane"),
    ("rocks across the whole road", 4, layout(4),
     {"rock_trap_layout": trap_with([(-1.5, 8.9, 30), (1.5, 8.9, 34)])}, "leave 2.7 m of road free"),
    ("rocks too soon after the volume", 4, layout(4), {"rock_trap_layout": trap_with([(1.0, 8.9, 20)])},
     "land 17 m past its volume"),
    ("rocks hanging at the bus's height", 4, layout(4), {"rock_trap_layout": trap_with([(1.0, 4.0, 30)])},
     "low enough to hit the bus"),
]


class LevelChecks(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The whole table with its town (whose own checks the scene's test runs
        # with the tool); each bad level is then laid in that town on its own.
        cls.levels, cls.plan = rl.build_levels(rl.LEVELS, check_town=False)

    def test_the_table_passes_with_ten_different_routes(self):
        turns = [tuple((c["kind"], lg["turn_after"][0]) for c, lg in zip(lv.corners, lv.legs)) for lv in self.levels]
        self.assertEqual(len(set(turns)), 10, turns)
        kinds = {c["kind"] for lv in self.levels for c in lv.corners}
        self.assertEqual(kinds, {"junction", "curve", "roundabout"})
        self.assertGreaterEqual(sum(1 for lv in self.levels if lv.junctions), 3)

    def test_each_bad_layout_is_refused(self):
        for what, level, table, patches, words in BAD:
            with self.subTest(what):
                with mock.patch.multiple(rl, **patches) if patches else contextlib.nullcontext():
                    with self.assertRaises(rl.Problem) as refused:
                        lv = rl.Level(level, table)
                        lv.build(self.plan)
                        lv.wants()
                self.assertIn("level %d: " % level, str(refused.exception))
                self.assertIn(words, str(refused.exception))


if __name__ == "__main__":
    unittest.main()
