"""schema_check finds what a tool may write wrong: a misspelt field, an
unknown type, a value of the wrong kind or outside its limits, and the same in
a prefab instance's overrides; a scene that fits passes untouched."""

import unittest

import schema_check

SCHEMA = {
    "Rigidbody": {"mass": {"name": "mass", "kind": "Float", "type": "Float", "min": 0.0, "minOpen": True}},
    "GameManager": {
        "Levels": {"name": "Levels", "kind": "Object", "type": "Object", "array": True},
        "levelno": {"name": "levelno", "kind": "Int", "type": "Int"},
    },
    "BusVehicle": {"wheels": {"name": "wheels", "kind": "Vec3", "type": "Vec3", "array": True, "maxEntries": 2}},
}


def scene(components=(), overrides=None):
    obj = {"name": "A", "components": list(components)}
    if overrides is not None:
        obj.update({"prefab": "prefabs/x.json", "overrides": overrides})
    return {"objects": [{"name": "Root", "children": [obj]}]}


class SchemaCheck(unittest.TestCase):
    def test_a_fitting_scene_passes(self):
        s = scene([{"type": "GameManager", "enabled": True, "Levels": ["/L0", None], "levelno": 3},
                   {"type": "Rigidbody", "mass": 2.5}],
                  {":Rigidbody.mass": 1, "Child.active": False, "Child:GameManager.levelno": 0})
        self.assertEqual(schema_check.check_scene(SCHEMA, s), [])

    def test_each_fault_is_named_with_its_place(self):
        cases = [
            ([{"type": "GameManager", "Levles": []}],
             '/objects/0/children/0/components/0: GameManager has no field "Levles"'),
            ([{"type": "GameManagr"}], '/objects/0/children/0/components/0: no component type "GameManagr"'),
            ([{"type": "GameManager", "levelno": 1.5}], "GameManager.levelno takes a Int, not 1.5"),
            ([{"type": "GameManager", "levelno": True}], "GameManager.levelno takes a Int, not true"),
            ([{"type": "GameManager", "Levels": "/L0"}], "GameManager.Levels takes a list of Object"),
            ([{"type": "Rigidbody", "mass": 0}], "Rigidbody.mass 0 is below its limit above 0.0"),
            ([{"type": "BusVehicle", "wheels": [[0, 0, 0]] * 3}], "takes at most 2 entries, not 3"),
            ([{"type": "BusVehicle", "wheels": [[0, 0]]}], "takes a list of Vec3"),
        ]
        for components, says in cases:
            with self.subTest(says=says):
                problems = schema_check.check_scene(SCHEMA, scene(components))
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(says, problems[0])

    def test_overrides_name_a_type_and_field(self):
        problems = schema_check.check_scene(SCHEMA, scene(overrides={
            ":Rigidbody.mas": 1, "Sign:Labell.text": "x", "Sign.colour": 1, ":Rigidbody.mass": -1}))
        self.assertEqual(len(problems), 4, problems)
        self.assertIn('override ":Rigidbody.mas": Rigidbody has no field "mas"', problems[0])
        self.assertIn('no component type "Labell"', problems[1])
        self.assertIn('override "Sign.colour" names no component field', problems[2])
        self.assertIn("below its limit", problems[3])


if __name__ == "__main__":
    unittest.main()
