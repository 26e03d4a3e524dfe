#!/usr/bin/env python3
"""The level tool's hazard checks refuse the layouts they are there to catch:
each case below changes one level of the table (or one of the tool's layout
constants) so that a hazard would not work as a player must meet it, and
names the part of the refusal that says why. The table as it stands passes."""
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
    ("junction next to the pick-up", 3, layout(3, traffic=[dict(leg=0, at=60, meet=20)]), {},
     "from the Pick stop"),
    ("junction at a corner", 3, layout(3, traffic=[dict(leg=1, at=20, meet=20)]), {},
     "not on a straight stretch"),
    ("loop reaching a parallel leg", 4,
     layout(4, legs=[150, "R", 40, "R", 150], end="Drop", pick=(0, 40, 2), drop_gate=None,
            traffic=[dict(leg=0, at=95, meet=20)], rocks=[]), {},
     "from the driving line away from the junction"),
    ("crates before the pick-up", 9, layout(9, crates=[0]), {}, "before the first pick-up"),
    ("crates on a level without a pick-up", 0, layout(0, crates=[0]), {}, "has none"),
    ("crates in the bus's way", 3, layout(3), {"CRATE_OFFSET": 2.5}, "crate 0 is"),
    ("crates out of any line's reach", 3, layout(3), {"CRATE_OFFSET": 7.0}, "crate 0 is"),
    ("rocks coming down in the corner", 4, layout(4, rocks=[(1, 100)]), {}, "not on a straight stretch"),
    ("rocks onto the bus stop", 4, layout(4, rocks=[(0, 20)]), {}, "from the Pick stop"),
    ("rocks beside the lane", 4, layout(4), {"rock_trap_layout": trap_with([(3.0, 8.9, 30)])},
     "outside the bus's lane"),
    ("rocks across the whole road", 4, layout(4),
     {"rock_trap_layout": trap_with([(-1.5, 8.9, 30), (1.5, 8.9, 34)])}, "leave 2.7 m of road free"),
    ("rocks too soon after the volume", 4, layout(4), {"rock_trap_layout": trap_with([(1.0, 8.9, 20)])},
     "land 17 m past its volume"),
    ("rocks hanging at the bus's height", 4, layout(4), {"rock_trap_layout": trap_with([(1.0, 4.0, 30)])},
     "low enough to hit the bus"),
]


class HazardChecks(unittest.TestCase):
    def test_the_table_passes(self):
        for i, level in enumerate(rl.LEVELS):
            rl.Level(i, level).build()

    def test_each_bad_layout_is_refused(self):
        for what, level, table, patches, words in BAD:
            with self.subTest(what):
                with mock.patch.multiple(rl, **patches) if patches else contextlib.nullcontext():
                    with self.assertRaises(rl.Problem) as refused:
                        rl.Level(level, table).build()
                self.assertIn("level %d: " % level, str(refused.exception))
                self.assertIn(words, str(refused.exception))


if __name__ == "__main__":
    unittest.main()
