"""Checks of the challenge level tool: the scene it writes keeps the content
plan that scenarios and the bot rely on, and a level table that breaks a rule
(coins too close, an opponent too fast or too slow, a walk longer than its
wait, a road too long for its timer) is refused with the level named."""
import contextlib
import copy
import math
import unittest

import challenge_levels as tool


def build(table=None):
    return tool.build_levels(table or tool.LEVELS)


def objects_under(node):
    yield node
    for c in node.get("children", []):
        yield from objects_under(c)


def tagged(level_obj, tag):
    return [o for o in objects_under(level_obj) if o.get("tag") == tag]


def flat(o):
    return (o["position"][0], o["position"][2])


class ContentPlan(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.levels = build()
        cls.scene = tool.scene(cls.levels)
        cls.objs = {l.i: l.level_object() for l in cls.levels}

    def test_every_level_has_a_start_and_guide_arrows_in_driving_order(self):
        for i, lv in self.objs.items():
            with self.subTest(level=i):
                self.assertEqual(len(tagged(lv, "StartingPoint")), 1)
                arrows = [c for c in lv["children"] if c["name"] == "GuideArrows"][0]["children"]
                self.assertGreater(len(arrows), 20)
                self.assertTrue(all(a["tag"] == "GuideArrow" and a["components"][0]["type"] == "Renderer"
                                    for a in arrows))
                gaps = [math.dist(flat(a), flat(b)) for a, b in zip(arrows, arrows[1:])]
                self.assertLessEqual(max(gaps), tool.ARROW_STEP + 0.5)

    def test_coin_levels(self):
        for i in (0, 3, 6):
            with self.subTest(level=i):
                lv = self.objs[i]
                coins = tagged(lv, "Coin")
                self.assertGreaterEqual(len(coins), 10)
                others = [o for o in objects_under(lv) if o.get("tag") not in (None, "Untagged", "GuideArrow",
                                                                              "StartingPoint")]
                for c in coins:
                    for o in others:
                        if o is not c:
                            self.assertGreaterEqual(math.dist(flat(c), flat(o)), 15, (c["name"], o["name"]))
                self.assertEqual(len(tagged(lv, "Finish")), 1)
                self.assertGreaterEqual(len(tagged(lv, "Damage")), 3)

    def test_race_levels_opponent_path_ends_in_the_race_finish(self):
        for i in (1, 4, 7, 9):
            with self.subTest(level=i):
                lv = self.objs[i]
                finish = tagged(lv, "FinishRace")
                self.assertEqual(len(finish), 1)
                half = finish[0]["components"][0]["size"][0] / 2
                opp = [c for c in lv["children"] if c["name"] == "Opponent"][0]
                last = opp["children"][1]["children"][-1]
                self.assertLess(math.dist(flat(last), flat(finish[0])), half)
                mover = [c for c in opp["children"][0]["components"] if c["type"] == "PathMover"][0]
                self.assertFalse(mover["enabled"])  # stands still until its race starts
                level = self.levels[i]
                self.assertTrue(60 <= level.opponent_time <= 150)
                self.assertGreaterEqual(level.opponent_time - level.good_time, 10)
        # No other level holds an opponent or a race finish.
        for i in (0, 2, 3, 5, 6, 8):
            self.assertEqual(tagged(self.objs[i], "FinishRace"), [])

    def test_passenger_levels(self):
        seats = {2: "L3PessOnBus", 5: "L6PessOnBus", 8: "L9PessOnBus"}
        bus = [o for o in self.scene["objects"] if o["name"] == "Bus"][0]
        groups = {g["name"]: g for g in [c for c in bus["children"] if c["name"] == "Seats"][0]["children"]}
        for i, group in seats.items():
            with self.subTest(level=i):
                lv = self.objs[i]
                for tag in ("Pick", "Go", "Drop", "Stop"):
                    self.assertEqual(len(tagged(lv, tag)), 1, tag)
                waiting = tagged(lv, "P1")
                self.assertTrue(2 <= len(waiting) <= 4)
                self.assertEqual(len(groups[group]["children"]), len(waiting))
                self.assertFalse(groups[group].get("active", True))


class RefusedTables(unittest.TestCase):
    def refused(self, change, message):
        table = copy.deepcopy(tool.LEVELS)
        change(table)
        with self.assertRaises(tool.Problem) as caught:
            build(table)
        self.assertIn(message, str(caught.exception))

    def test_rules(self):
        @contextlib.contextmanager
        def patch(name, value):
            old = getattr(tool, name)
            setattr(tool, name, value)
            try:
                yield
            finally:
                setattr(tool, name, old)

        cases = [
            ("opponent too fast", lambda t: t[9].update(opponent_speed=8.5), "level 9: a good driver"),
            ("opponent too slow", lambda t: t[4].update(opponent_speed=3.0), "level 4: the opponent takes"),
            ("road too long for the timer", lambda t: t[0].update(legs=[200, "R", 200]), "level 0: a good driver"),
            ("too few coins", lambda t: t[0].update(legs=[120, "R", 60]), "level 0:"),
            ("barrier on the road", lambda t: t[3].update(damage=[(5, 0.2), (135, 1), (266, -1)]),
             "level 3: a barrier is"),
            ("kind against its index", lambda t: t[2].update(kind="coins", damage=[]), "level 2 is a passengers"),
            ("too many waiting", lambda t: t[5].update(waiting=5), "level 5: 5 waiting"),
        ]
        for name, change, message in cases:
            with self.subTest(name):
                self.refused(change, message)
        with self.subTest("coins too close"), patch("COIN_STEP", 12.0):
            self.refused(lambda t: None, "from Coin")
        with self.subTest("walk longer than the wait"), patch("WAITING_SPOTS", [(30.0, 2.0)] * 4):
            self.refused(lambda t: None, "level 2: waiting passenger 0 walks")


if __name__ == "__main__":
    unittest.main()
