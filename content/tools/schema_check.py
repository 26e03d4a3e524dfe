"""Checks the keys a level tool wrote against the game's own list of components.

    busgame schema > schema.json
    python3 schema_check.py schema.json scenes/sample_scene.json [more scene files]

Every component a scene file names must be a registered type, every key of it
(besides "type" and "enabled") one of that type's fields, with a value of the
field's kind inside its limits; every override of a prefab instance
("Path:Type.field") must name a registered type and one of its fields. Only the
shape of a value is checked here (what it refers to is the loader's to judge),
so a renamed or misspelt field is found when the tools run, not when a bot
plays the level. Prints one line per problem ("FILE: /objects/3/components/0:
GameManager has no field "Levles"") and exits 1 when there is any.
"""

import json
import numbers
import sys

OBJECT_KEYS = {"name", "tag", "active", "position", "rotation", "scale", "components", "children",
               "prefab", "overrides"}
OVERRIDE_OBJECT_KEYS = {"active", "tag", "position", "rotation", "scale"}


def load_schema(path):
    with open(path, encoding="utf-8") as f:
        return {t["name"]: {fld["name"]: fld for fld in t["fields"]} for t in json.load(f)["types"]}


def _number(v):
    return isinstance(v, numbers.Real) and not isinstance(v, bool)


def _numbers(v, counts):
    return isinstance(v, list) and len(v) in counts and all(_number(x) for x in v)


SHAPES = {
    "Int": lambda v: isinstance(v, int) and not isinstance(v, bool) and -2**31 <= v < 2**31,
    "Float": _number,
    "Bool": lambda v: isinstance(v, bool),
    "String": lambda v: isinstance(v, str),
    "Vec3": lambda v: _numbers(v, (3,)),
    "Color": lambda v: _numbers(v, (3, 4)),
    "Object": lambda v: v is None or isinstance(v, str),
    "Transform": lambda v: v is None or isinstance(v, str),
    "Component": lambda v: v is None or isinstance(v, str),
    "Asset": lambda v: v is None or isinstance(v, str),
    "Call": lambda v: v is None or isinstance(v, dict),
}


def _limit_problem(field, v):
    """What is wrong with number `v` for the field's limits, or None."""
    lo, hi = field.get("min"), field.get("max")
    if lo is not None and (v < lo or (field.get("minOpen") and v == lo)):
        return "%s is below its limit %s%s" % (v, "above " if field.get("minOpen") else "", lo)
    if hi is not None and (v > hi or (field.get("maxOpen") and v == hi)):
        return "%s is above its limit %s%s" % (v, "below " if field.get("maxOpen") else "", hi)
    return None


def value_problem(field, value):
    """What is wrong with a value written for `field`, or None."""
    kind = field["kind"]
    elements = value
    if field.get("array"):
        if not isinstance(value, list):
            return "takes a list of %s" % field["type"]
        if "maxEntries" in field and len(value) > field["maxEntries"]:
            return "takes at most %d entries, not %d" % (field["maxEntries"], len(value))
    else:
        elements = [value]
    for v in elements:
        if not SHAPES[kind](v):
            return "takes %s %s, not %s" % ("a list of" if field.get("array") else "a", field["type"],
                                            json.dumps(v)[:60])
        numbers_in = [v] if _number(v) else v if kind == "Vec3" else []
        for n in numbers_in:
            problem = _limit_problem(field, n)
            if problem:
                return problem
    return None


def check_component(schema, comp, where, problems):
    name = comp.get("type")
    fields = schema.get(name)
    if fields is None:
        problems.append("%s: no component type %s" % (where, json.dumps(name)))
        return
    for key, value in comp.items():
        if key in ("type", "enabled"):
            continue
        field = fields.get(key)
        if field is None:
            problems.append('%s: %s has no field "%s"' % (where, name, key))
            continue
        problem = value_problem(field, value)
        if problem:
            problems.append("%s/%s: %s.%s %s" % (where, key, name, key, problem))


def check_override(schema, key, value, where, problems):
    path, _, rest = key.rpartition(":")
    if not path and ":" not in key:  # "Path.active" and the like
        if key.rpartition(".")[2] not in OVERRIDE_OBJECT_KEYS:
            problems.append('%s: override "%s" names no component field' % (where, key))
        return
    type_name, _, field_name = rest.partition(".")
    fields = schema.get(type_name)
    if fields is None:
        problems.append('%s: override "%s": no component type %s' % (where, key, json.dumps(type_name)))
    elif field_name not in fields:
        problems.append('%s: override "%s": %s has no field "%s"' % (where, key, type_name, field_name))
    else:
        problem = value_problem(fields[field_name], value)
        if problem:
            problems.append('%s: override "%s": %s' % (where, key, problem))


def check_object(schema, obj, where, problems):
    for key in obj:
        if key not in OBJECT_KEYS:
            problems.append('%s: an object has no key "%s"' % (where, key))
    for i, comp in enumerate(obj.get("components", [])):
        check_component(schema, comp, "%s/components/%d" % (where, i), problems)
    for key, value in obj.get("overrides", {}).items():
        check_override(schema, key, value, where + "/overrides", problems)
    for i, child in enumerate(obj.get("children", [])):
        check_object(schema, child, "%s/children/%d" % (where, i), problems)


def check_scene(schema, scene):
    """The problems of a scene (or prefab) file's contents, as "WHERE: WHAT" lines."""
    problems = []
    roots = scene["objects"] if "objects" in scene else [scene]
    base = "/objects" if "objects" in scene else ""
    for i, obj in enumerate(roots):
        check_object(schema, obj, "%s/%d" % (base, i) if base else "", problems)
    return problems


def main(argv):
    if len(argv) < 3:
        print("usage: schema_check.py SCHEMA.json SCENE.json [SCENE.json ...]", file=sys.stderr)
        return 2
    schema = load_schema(argv[1])
    found = 0
    for path in argv[2:]:
        with open(path, encoding="utf-8") as f:
            for line in check_scene(schema, json.load(f)):
                print("%s: %s" % (path, line), file=sys.stderr)
                found += 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
