// Content that does not load: each case names the file, the JSON path and the
// reason, and the objects of the failed file are gone again.
#include <gtest/gtest.h>

#include <map>

#include "content_test_support.h"

namespace bg::contenttest {
namespace {

// Runs a table of broken content through loadSceneFile and checks the LoadError that comes out.
// Small builders compose the JSON text, so that a row can state the nesting, chain length or
// instance count it needs. For each row the test writes the files to a temporary directory, loads
// scene.json into an engine that already holds two objects, and compares the parts of the error.
// Afterwards the engine must hold just those two objects, and a frame must pass without a line in
// the probe log.
struct BadContent {
  // Also becomes the test's name, with spaces and punctuation turned into underscores, so two
  // labels must still differ after that.
  const char* label;
  std::map<std::string, std::string> files;  // scene.json is loaded
  // The file holding the fault, relative to the content directory; for a fault inside a prefab it
  // is the prefab and not the scene.
  const char* file;
  // Compared whole. It is a JSON pointer into `file`, or a line and column where the text does not
  // parse. It owns its text because some rows compute it from a temporary.
  std::string where;
  // Looked for as a part of the reason, so the wording around it may change.
  const char* reason;
};

std::string objects(const std::string& list) { return R"({"objects": [)" + list + "]}"; }
// CtProbe comes first, so the fields given here belong to /objects/0/components/1. `fields` must
// not be empty: the comma before it would leave invalid JSON.
std::string kinds(const std::string& fields) {
  return objects(R"({"name": "A", "components": [{"type": "CtProbe"}, {"type": "CtKinds", )" + fields + "}]}");
}

// `inner` inside `depth` objects, each the only child of the one before.
std::string nestedAround(int depth, const std::string& inner) {
  // Both halves grow together, so every opened object gets its closing pair. With an empty `inner`
  // the innermost children list is empty.
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += R"({"name": "N", "children": [)";
    close += "]}";
  }
  return open + inner + close;
}
std::string nestedObjects(int depth) { return objects(nestedAround(depth, "")); }
// Pointer to the object at level `depth`, counted from 1: depth 1 gives /objects/0 and depth 3
// gives /objects/0/children/0/children/0. The nesting case builds 70 levels and expects the fault
// at level 65, the first one past the limit of 64.
std::string nestedPointer(int depth) {
  std::string p = "/objects/0";
  for (int i = 1; i < depth; ++i) p += "/children/0";
  return p;
}

// Builds the pointer to the value nested too deep. The outermost list of "is" is already level 6
// of the document (root, objects, object, components, component, list), so 251 further steps of /0
// reach level 257, the first past 256.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Prefabs p0 ... p(n-1), each holding an instance of the next.
std::map<std::string, std::string> prefabChain(int n) {
  // The scene's instance of p0 is the first level and p15 is the sixteenth, so with n = 40 the
  // instance of p16 written in p15 is the one refused.
  std::map<std::string, std::string> files{{"scene.json", objects(R"({"prefab": "prefabs/p0.json"})")}};
  for (int i = 0; i < n; ++i)
    files["prefabs/p" + std::to_string(i) + ".json"] =
        R"({"name": "P", "children": [{"prefab": "prefabs/p)" + std::to_string(i + 1) + R"(.json"}]})";
  // Ends the chain in a file that exists, so that its depth is the only thing wrong with it.
  files["prefabs/p" + std::to_string(n) + ".json"] = R"({"name": "End"})";
  return files;
}

// `n` instances of one prefab, as a list's entries.
std::string instances(const std::string& prefab, int n) {
  std::string out;
  // The comma goes before every entry but the first, as JSON allows no trailing one. In the
  // component bound case 100 instances of a five-component prefab make 500, and 501 of those would
  // make 250500. The first 500 reach exactly 250000, so the next component, /components/0 of
  // l.json, is the one too many.
  for (int i = 0; i < n; ++i) out += (i ? R"(, {"prefab": ")" : R"({"prefab": ")") + prefab + R"("})";
  return out;
}

// Shared by the override cases: the root has a CtKinds and Sub has none, so `:CtKinds.i` gets as
// far as the kind of the value while `Sub:CtKinds.s` fails on the missing component. It must stay
// above the table, which copies it while being initialised.
const std::string kPlainPrefab = R"({"name": "P", "children": [{"name": "Sub"}], "components": [{"type": "CtKinds"}]})";

const BadContent kCases[] = {
    {"bad json", {{"scene.json", "{\"objects\": [\n  {\"name\": \"A\",}\n]}"}}, "scene.json", "line 2, column 16",
     "does not parse"},
    {"unknown type", {{"scene.json", objects(R"({"name": "A", "components": [{"type": "Nope"}]})")}}, "scene.json",
     "/objects/0/components/0/type", "unknown component type \"Nope\""},
    {"unknown field", {{"scene.json", kinds(R"("bogus": 1)")}}, "scene.json", "/objects/0/components/1/bogus",
     "unknown field \"bogus\" of CtKinds"},
    {"unknown object key", {{"scene.json", objects(R"({"name": "A", "colour": 1})")}}, "scene.json",
     "/objects/0/colour", "unknown key \"colour\""},
    {"wrong kind", {{"scene.json", kinds(R"("s": 5)")}}, "scene.json", "/objects/0/components/1/s",
     "expected a string"},
    {"wrong kind in a list", {{"scene.json", kinds(R"("vs": [[1, 2, 3], [1, 2]])")}}, "scene.json",
     "/objects/0/components/1/vs/1", "expected [x, y, z]"},
    {"int out of range", {{"scene.json", kinds(R"("i": 2147483648)")}}, "scene.json", "/objects/0/components/1/i",
     "out of range"},
    {"dangling path",
     {{"scene.json", objects(R"({"name": "A"}, {"name": "B", "children": [
        {"name": "C", "components": [{"type": "CtKinds", "objs": ["/A", "/B/Nope"]}]}]})")}},
     "scene.json", "/objects/1/children/0/components/0/objs/1", "no object at \"/B/Nope\""},
    {"dangling relative path in a prefab",
     {{"prefabs/p.json", R"({"name": "P", "components": [{"type": "CtKinds", "obj": "./Missing"}]})"},
      {"scene.json", objects(R"({"prefab": "prefabs/p.json", "name": "Inst"})")}},
     "prefabs/p.json", "/components/0/obj", "no object at \"./Missing\" (/Inst/Missing)"},
    {"dot at the scene root", {{"scene.json", kinds(R"("obj": ".")")}}, "scene.json", "/objects/0/components/1/obj",
     "names the scene root"},
    {"component of the wrong type", {{"scene.json", kinds(R"("peer": "/A:CtProbe")")}}, "scene.json",
     "/objects/0/components/1/peer", "does not fit field \"peer\""},
    {"unknown asset", {{"scene.json", kinds(R"("mat": "Nope")")}}, "scene.json", "/objects/0/components/1/mat",
     "no Material asset named \"Nope\""},
    {"unknown function", {{"scene.json", kinds(R"("call": {"target": "/A", "function": "Fly"})")}}, "scene.json",
     "/objects/0/components/1/call/function", "no component on /A has a command \"Fly\""},
    {"call argument not an integer",
     {{"scene.json", kinds(R"("calls": [null, {"target": "/A:CtKinds", "function": "Jump", "arg": "high"}])")}},
     "scene.json", "/objects/0/components/1/calls/1/arg", "not an integer"},
    {"unknown prefab", {{"scene.json", objects(R"({"name": "A"}, {"prefab": "prefabs/nope.json"})")}}, "scene.json",
     "/objects/1/prefab", "no prefab file \"prefabs/nope.json\""},
    {"prefab cycle",
     {{"prefabs/a.json", R"({"name": "A", "children": [{"prefab": "prefabs/b.json"}]})"},
      {"prefabs/b.json", R"({"name": "B", "children": [{"name": "X"}, {"prefab": "prefabs/a.json"}]})"},
      {"scene.json", objects(R"({"prefab": "prefabs/a.json"})")}},
     "prefabs/b.json", "/children/1/prefab", "prefab cycle: prefabs/a.json -> prefabs/b.json -> prefabs/a.json"},
    {"prefab path climbing out", {{"scene.json", objects(R"({"prefab": "prefabs/../../outside.json"})")}},
     "scene.json", "/objects/0/prefab", "must not climb out of the content directory"},
    {"NUL inside a prefab path", {{"scene.json", objects(R"({"prefab": "..\u0000x"})")}}, "scene.json",
     "/objects/0/prefab", "holds the control character \\x00"},
    {"absolute prefab path", {{"scene.json", objects(R"({"prefab": "/etc/hostname"})")}}, "scene.json",
     "/objects/0/prefab", "must be relative to the content directory"},
    {"override of a missing object",
     {{"prefabs/p.json", kPlainPrefab},
      {"scene.json", objects(R"({"prefab": "prefabs/p.json", "overrides": {"Sub/Nope:CtKinds.s": "x"}})")}},
     "scene.json", "/objects/0/overrides/Sub~1Nope:CtKinds.s", "no object \"Sub/Nope\""},
    {"override of the wrong kind",
     {{"prefabs/p.json", kPlainPrefab},
      {"scene.json", objects(R"({"name": "First"}, {"prefab": "prefabs/p.json", "overrides": {":CtKinds.i": "x"}})")}},
     "scene.json", "/objects/1/overrides/:CtKinds.i", "expected an integer"},
    {"override of a missing component",
     {{"prefabs/p.json", kPlainPrefab},
      {"scene.json", objects(R"({"prefab": "prefabs/p.json", "overrides": {"Sub:CtKinds.s": "x"}})")}},
     "scene.json", "/objects/0/overrides/Sub:CtKinds.s", "has no CtKinds component"},
    // Bounds: no file, however made, crashes the reader or fills the memory.
    {"objects nested too deep", {{"scene.json", nestedObjects(70)}}, "scene.json", nestedPointer(65).c_str(),
     "objects nested deeper than 64 levels"},
    {"prefabs including each other too deep", prefabChain(40), "prefabs/p15.json", "/children/0/prefab",
     "prefabs include each other more than 16 deep"},
    // Later instances of a prefab check the bounds as the first one did.
    {"objects nested too deep in a later instance",
     {{"prefabs/q.json", R"({"name": "Q", "children": [{"name": "Sub"}]})"},
      {"scene.json", objects(R"({"prefab": "prefabs/q.json"}, )" + nestedAround(62, R"({"prefab": "prefabs/q.json"})"))}},
     "prefabs/q.json", "/children/0", "objects nested deeper than 64 levels"},
    {"prefab instances adding up to too many components",
     {{"prefabs/l.json", R"({"name": "L", "components": [{"type": "CtProbe"}, {"type": "CtProbe"}, )"
                         R"({"type": "CtProbe"}, {"type": "CtProbe"}, {"type": "CtProbe"}]})"},
      {"prefabs/m.json", R"({"name": "M", "children": [)" + instances("prefabs/l.json", 100) + "]}"},
      {"scene.json", objects(instances("prefabs/m.json", 501))}},
     "prefabs/l.json", "/components/0", "the scene has more than 250000 components"},
    {"values nested too deep",
     {{"scene.json", kinds(R"("is": )" + std::string(300, '[') + std::string(300, ']'))}}, "scene.json",
     "/objects/0/components/1/is" + repeat("/0", 251), "values nested deeper than 256 levels"},
    // Faults inside the text, at their place.
    {"number too large for a double", {{"scene.json", kinds(R"("f": 1e400)")}}, "scene.json",
     "/objects/0/components/1/f", "number 1e400 is out of range"},
    {"number too large in a list", {{"scene.json", kinds(R"("fs": [1, -2e999])")}}, "scene.json",
     "/objects/0/components/1/fs/1", "number -2e999 is out of range"},
    {"number too large in a prefab",
     {{"prefabs/p.json", R"({"name": "P", "position": [0, 1e400, 0]})"},
      {"scene.json", objects(R"({"prefab": "prefabs/p.json"})")}},
     "prefabs/p.json", "/position/1", "number 1e400 is out of range"},
    {"repeated key", {{"scene.json", objects(R"({"name": "A", "tag": "T", "name": "B"})")}}, "scene.json",
     "/objects/0/name", "key \"name\" appears twice in one object"},
    {"zero scale", {{"scene.json", objects(R"({"name": "A", "scale": [1, 0, 1]})")}}, "scene.json",
     "/objects/0/scale/1", "a scale must not be 0"},
};

class LoadErrors : public ::testing::TestWithParam<BadContent> {};

TEST_P(LoadErrors, NameFilePathAndReasonAndLeaveNothingBehind) {
  registerTestTypes();
  // The log is static and outlives a test, so entries from an earlier one would fail the last
  // check.
  CtProbe::log.clear();
  const BadContent& c = GetParam();
  TempContent content;
  for (const auto& [name, text] : c.files) content.write(name, text);

  Engine e;
  // Something for the failed load to leave alone: a root and a child under it.
  GameObject& keep = e.createObject("Keep");
  e.createObject("Child", &keep);
  // Pointers, so the later comparison also notices a root that was replaced or reordered.
  const std::vector<GameObject*> before = e.roots();
  try {
    loadSceneFile(e, content.dir() / "scene.json", content.dir());
    // Returns from the test at once, so the checks after the catch run only when the load threw a
    // LoadError.
    FAIL() << "loaded";
  } catch (const LoadError& err) {
    EXPECT_EQ(err.file(), c.file) << err.what();
    EXPECT_EQ(err.where(), c.where) << err.what();
    EXPECT_NE(err.reason().find(c.reason), std::string::npos) << err.what();
    // Pins the format of the message: file, place and reason, joined by a colon and a space.
    EXPECT_EQ(std::string(err.what()), err.file() + ": " + err.where() + ": " + err.reason());
  }
  EXPECT_EQ(e.roots(), before);
  int count = 0;
  // Counts the objects themselves, as the list of roots would not show one left behind under Keep.
  e.forEachObject([&](GameObject&) { ++count; });
  EXPECT_EQ(count, 2);
  e.frame(0.01);  // nothing of the failed file wakes later either
  EXPECT_TRUE(CtProbe::log.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, LoadErrors, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.label;
  // GoogleTest accepts only letters, digits and underscores here, so "bad json" becomes
  // "bad_json". The cast is needed because isalnum is undefined for a negative char.
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

}  // namespace
}  // namespace bg::contenttest
