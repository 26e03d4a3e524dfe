// Every field kind, single and as an array, goes from a scene file into the
// component and reads back the same through readField; writeField and
// referencedObject work on the loaded values.
#include <gtest/gtest.h>

#include "content_test_support.h"
#include "platform/content/field_value.h"

namespace bg::contenttest {
namespace {

using nlohmann::json;

// /A gives a value to each field of CtKinds, including the ends of the 32-bit integer range, while
// /B is laid out for reference lookups: its CtProbe stands before its CtKinds, so taking the first
// component would pick the wrong one. /A refers forward to /B and /B/C, which come later in the
// file, and /B refers back to /A.
const char* kScene = R"({"objects": [
  {"name": "A", "components": [{"type": "CtKinds",
    "i": -2147483648, "f": 0.25, "b": true, "s": "h\u00e9 \"q\"", "v": [1, 2, 3], "c": [0.5, 0.25, 1],
    "obj": "/B/C", "t": "/B", "peer": "./B", "any": "/B:CtProbe", "mat": "CtRed",
    "call": {"target": "/B:CtKinds", "function": "Say", "arg": "Skip"},
    "is": [1, -2, 2147483647], "fs": [0.1, 2], "ss": ["a", ""], "vs": [[0, 0, 1], [1.5, 1, 1]],
    "cs": [[1, 0, 0, 1]], "objs": ["/A", null, "/B/C"], "ts": ["/B/C"], "peers": ["/A", "/B"],
    "clips": ["CtLetsGo", null], "calls": [{"target": "/B", "function": "Jump", "arg": 3}, null],
    "Count": 5, "Instance": "/A"}]},
  {"name": "B", "components": [{"type": "CtProbe"}, {"type": "CtKinds", "obj": "/A"}], "children": [{"name": "C"}]}
]})";

class FieldKinds : public ::testing::Test {
 protected:
  // Types and both assets go in before the load, because the scene names CtRed and CtLetsGo and
  // names are resolved against the library. The pointer a is fetched last, as the component exists
  // only once the load has built it.
  void SetUp() override {
    registerTestTypes();
    auto red = std::make_unique<Material>();
    red->name = "CtRed";
    red->color = {1, 0, 0, 1};
    AssetLibrary::instance().add(std::move(red));
    auto clip = std::make_unique<AudioClip>();
    clip->name = "CtLetsGo";
    clip->duration = 1.5f;
    AssetLibrary::instance().add(std::move(clip));
    loadSceneFile(e, content.write("scene.json", kScene), content.dir());
    a = &componentAt<CtKinds>(e, "/A");
    type = Registry::instance().find("CtKinds");
  }
  TempContent content;
  Engine e;
  CtKinds* a = nullptr;
  const TypeInfo* type = nullptr;
};

// Two values come back in another form than written: the call on "/B" without a component reads as
// "/B:CtKinds", and its numeric argument 3 reads as the text "3".
TEST_F(FieldKinds, EveryKindReadsBackAsWritten) {
  // What readField gives: the file's values, with colours completed to four
  // parts, references as the named object's path, empty calls as null.
  const json want = {
      {"i", -2147483648LL}, {"f", 0.25}, {"b", true}, {"s", "h\u00e9 \"q\""}, {"v", {1, 2, 3}},
      {"c", {0.5, 0.25, 1, 1}}, {"obj", "/B/C"}, {"t", "/B"}, {"peer", "/B"}, {"any", "/B"}, {"mat", "CtRed"},
      {"call", {{"target", "/B:CtKinds"}, {"function", "Say"}, {"arg", "Skip"}}},
      {"is", {1, -2, 2147483647}}, {"fs", {0.1, 2}}, {"ss", {"a", ""}}, {"vs", {{0, 0, 1}, {1.5, 1, 1}}},
      {"cs", {{1, 0, 0, 1}}}, {"objs", {"/A", nullptr, "/B/C"}}, {"ts", {"/B/C"}}, {"peers", {"/A", "/B"}},
      {"clips", {"CtLetsGo", nullptr}},
      {"calls", {{{"target", "/B:CtKinds"}, {"function", "Jump"}, {"arg", "3"}}, nullptr}},
      {"Count", 5}, {"Instance", "/A"}};
  // Equal counts make the loop below complete in both directions: at() throws for a field that
  // want lacks, and the count catches an entry of want that no field matches.
  ASSERT_EQ(type->fields.size(), want.size());
  // A static field has no owning object, so it is read with a null component.
  for (const FieldInfo& f : type->fields)
    EXPECT_EQ(readField(f.isStatic ? nullptr : a, f), want.at(f.name)) << f.name;
}

TEST_F(FieldKinds, ReferencesPickTheRightComponents) {
  CtKinds& b = componentAt<CtKinds>(e, "/B");
  CtProbe& probe = componentAt<CtProbe>(e, "/B");
  EXPECT_EQ(a->peer.tryGet(), &b);          // forward: the first CtKinds, past the probe
  EXPECT_EQ(b.obj.tryGet(), &a->gameObject());  // backward
  EXPECT_EQ(a->any.tryGet(), &probe);       // the named type on an any-component field
  EXPECT_EQ(a->peers[0].tryGet(), a);       // a reference back to the object itself
  EXPECT_EQ(a->call.target.tryGet(), &b);
  EXPECT_EQ(a->calls[0].target.tryGet(), &b);  // found by its command
  EXPECT_EQ(CtKinds::Instance.tryGet(), a);
  EXPECT_EQ(a->mat->color, (Color{1, 0, 0, 1}));
  // Running the calls shows that the arguments reach the functions usable: "Skip" ends up in said,
  // and 3 in jumped as a number although readField shows it as text.
  invokeCall(a->call, *a);
  invokeCall(a->calls[0], *a);
  EXPECT_EQ(b.said, "Skip");
  EXPECT_EQ(b.jumped, 3);
}

// Three results are told apart: nullopt where there is no reference to speak of, an empty Ref
// where a reference points to nothing, and a live Ref otherwise.
TEST_F(FieldKinds, ReferencedObject) {
  auto object = [&](const char* field, std::optional<size_t> index = std::nullopt) {
    return referencedObject(*a, *type->field(field), index);
  };
  // The optional is tested before the Ref, and the Ref before it is followed, so an absent or dead
  // reference is never dereferenced.
  auto pathOf = [](const std::optional<Ref<GameObject>>& r) {
    return !r ? std::string("nullopt") : r->live() ? (*r)->path() : std::string("empty");
  };
  EXPECT_EQ(pathOf(object("obj")), "/B/C");
  EXPECT_EQ(pathOf(object("t")), "/B");
  EXPECT_EQ(pathOf(object("peer")), "/B");
  EXPECT_EQ(pathOf(object("any")), "/B");
  EXPECT_EQ(pathOf(object("call")), "/B");
  EXPECT_EQ(pathOf(object("objs", 2)), "/B/C");
  // objs holds three entries, the middle one null: index 1 is a real but empty reference, index 3
  // is past the end, and an array without an index names no single reference.
  EXPECT_EQ(pathOf(object("objs", 1)), "empty");
  EXPECT_EQ(pathOf(object("objs", 3)), "nullopt");
  EXPECT_EQ(pathOf(object("objs")), "nullopt");
  EXPECT_EQ(pathOf(object("i")), "nullopt");
  // A reference to a destroyed object must turn empty and read as null rather than keep pointing
  // at it.
  e.Destroy(e.findByPath("/B/C"));
  e.frame(0.01);
  EXPECT_EQ(pathOf(object("obj")), "empty");
  EXPECT_EQ(readField(*a, *type->field("obj")), nullptr);
}

TEST_F(FieldKinds, WriteFieldTakesPlainValuesAndChangesNothingOnError) {
  CtKinds& b = componentAt<CtKinds>(e, "/B");
  for (const FieldInfo& f : type->fields) {
    // References cannot be written this way, as the "obj" row below shows, and a static field is
    // not part of /B, so copying it from /A to /B would prove nothing.
    if (!isPlainKind(f.kind) || f.isStatic) continue;
    writeField(b, f, readField(*a, f));
    EXPECT_EQ(readField(b, f), readField(*a, f)) << f.name;
  }
  // where is a JSON pointer inside the value: "/0/2" is the third part of the first colour, and an
  // empty one means the value as a whole.
  struct Bad {
    const char* field;
    json value;
    const char* where;
    const char* reason;
  };
  // The array rows start with good parts, such as the 1 before "x", so a write that stored entries
  // as it went would show up. 2147483648 is one more than a 32-bit integer holds, and 1e300 is
  // beyond a float.
  const Bad bad[] = {
      {"is", {1, "x", 3}, "/1", "expected an integer"},
      {"vs", {{1, 2, 3}, {1, 2}}, "/1", "expected [x, y, z]"},
      {"cs", {{1, 0, "r"}}, "/0/2", "expected a number"},
      {"i", 2147483648LL, "", "out of range"},
      {"f", 1e300, "", "out of range"},
      {"b", 1, "", "expected true or false"},
      {"mat", "NoSuchMaterial", "", "no Material asset named \"NoSuchMaterial\""},
      {"obj", "/A", "", "is a reference"},
  };
  for (const Bad& c : bad) {
    const FieldInfo& f = *type->field(c.field);
    // Taken before the attempt and compared after it, so the check does not depend on what the
    // loop above copied into /B.
    const json before = readField(b, f);
    try {
      writeField(b, f, c.value);
      ADD_FAILURE() << c.field << " took " << c.value;
    } catch (const FieldValueError& err) {
      EXPECT_EQ(err.where(), c.where) << c.field;
      EXPECT_NE(std::string(err.what()).find(c.reason), std::string::npos) << c.field << ": " << err.what();
    }
    EXPECT_EQ(readField(b, f), before) << c.field;
  }
}

}  // namespace
}  // namespace bg::contenttest
