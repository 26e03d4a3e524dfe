#!/usr/bin/env python3
"""The table grammar every level tool reads its tables with: rows and road pieces that are
wrong are refused with the row, the piece and the field named."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene_writer import LEGS, NUMBER, Field, Problem, r3, read_pieces, read_rows  # noqa: E402

FIELDS = [Field("name", str, True), Field("length", NUMBER), Field("count", int)]
KINDS = {"road": [Field("length", NUMBER, True)], "jump": [Field("gap", NUMBER, True), Field("angle", NUMBER)],
         "checkpoint": []}


class Rows(unittest.TestCase):
    def test_dicts_and_tuples_read_alike(self):
        self.assertEqual(read_rows([dict(name="a", length=2.5), ("b", 3, 4)], FIELDS, "level"),
                         [dict(name="a", length=2.5), dict(name="b", length=3, count=4)])

    def test_bad_rows_are_refused_with_the_row_and_field(self):
        cases = [
            ([dict(name="a", lenght=1)], "level 0: unknown field 'lenght' (the fields are name, length, count)"),
            ([dict(name="a"), dict(length=1)], "level 1: 'name' is missing"),
            ([dict(name="a", count=2.5)], "level 0: 'count' is 2.5, not int"),
            ([dict(name="a", count=True)], "level 0: 'count' is True, not int"),
            ([("a", 1, 2, 3)], "level 0: 4 values for the fields name, length, count"),
            (["a"], "level 0: a row is a dict or a tuple, not 'a'"),
        ]
        for rows, message in cases:
            with self.subTest(message):
                with self.assertRaises(Problem) as caught:
                    read_rows(rows, FIELDS, "level")
                self.assertEqual(str(caught.exception), message)


class Pieces(unittest.TestCase):
    def test_the_short_form_is_straights_and_turns(self):
        self.assertEqual(read_pieces([120, "R", 90.5], LEGS, "legs"),
                         [("straight", {"length": 120}), ("turn", {"side": "R"}), ("straight", {"length": 90.5})])

    def test_optional_arguments_and_pieces_without_any(self):
        self.assertEqual(read_pieces([("jump", 6), ("jump", 6, 12), ("checkpoint",)], KINDS, "course 1"),
                         [("jump", {"gap": 6}), ("jump", {"gap": 6, "angle": 12}), ("checkpoint", {})])

    def test_bad_pieces_are_refused_with_their_place(self):
        cases = [
            ([("road", 10), ("ramp", 3)], "course 1, piece 1: ('ramp', 3) is no piece (the pieces are road, jump, checkpoint)"),
            ([("jump",)], "course 1, piece 0: jump takes gap, angle"),
            ([("checkpoint", 1)], "course 1, piece 0: checkpoint takes nothing"),
            ([("road", "long")], "course 1, piece 0 (road): 'length' is 'long', not int or float"),
            ([True], "course 1, piece 0: True is no piece"),
        ]
        for pieces, message in cases:
            with self.subTest(message):
                with self.assertRaises(Problem) as caught:
                    read_pieces(pieces, KINDS, "course 1")
                self.assertEqual(str(caught.exception), message)


class Numbers(unittest.TestCase):
    def test_three_decimals_whole_numbers_kept_and_no_negative_zero(self):
        self.assertEqual([repr(r3(v)) for v in (1.23456, -0.0001, 0, 2, -0.0)], ["1.235", "0.0", "0", "2", "0.0"])


if __name__ == "__main__":
    unittest.main()
