// Transforms through a parent chain, Euler angles, look-at and the vector
// helpers; finding objects by tag and path, children by index.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core_fixture.h"

using namespace bg;
using namespace bg::coretest;

namespace {

// Checks one component at a time so that a failure names the axis that is off.
void expectVec(const Vec3& got, const Vec3& want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol) << "x";
  EXPECT_NEAR(got.y, want.y, tol) << "y";
  EXPECT_NEAR(got.z, want.z, tol) << "z";
}

// Angles in degrees compared on the circle (359.99 is close to 0).
void expectAngles(const Vec3& got, const Vec3& want, float tol = 1e-2f) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(got[i], 0.0f) << i;
    EXPECT_LT(got[i], 360.0f) << i;
    // The shorter way round the circle counts. For 359.995 against 0, d is 359.995 and 360 - d is
    // 0.005, which is within the default tolerance.
    const float d = std::fmod(std::abs(got[i] - want[i]), 360.0f);
    EXPECT_LT(std::min(d, 360.0f - d), tol) << "axis " << i << ": got " << got[i] << ", want " << want[i];
  }
}

// The same rotation: every axis ends up within `degrees` of the other's.
void expectSameRotation(const Quat& a, const Quat& b, double degrees = 0.01) {
  for (const Vec3 axis : {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)}) {
    // Turned axes are compared because a quaternion and its negation are the same rotation. The
    // atan2 form in doubles stays accurate for tiny angles, where an arc cosine of the dot product
    // would lose precision.
    const glm::dvec3 u(a * axis), v(b * axis);
    EXPECT_LT(glm::degrees(std::atan2(glm::length(glm::cross(u, v)), glm::dot(u, v))), degrees)
        << "axis " << axis.x << axis.y << axis.z;
  }
}

// R at (10,0,0), turned 90 degrees about Y, scale 2; C one unit ahead of R,
// turned another 90 degrees; G one unit to C's right.
struct CoreTransform : ::testing::Test {
  // Members are initialised in declaration order, so the engine has to come first and each parent
  // before its child.
  Engine e;
  GameObject& r = e.createObject("R");
  GameObject& c = e.createObject("C", &r);
  GameObject& g = e.createObject("G", &c);
  void SetUp() override {
    r.setLocalPosition({10, 0, 0});
    r.setLocalEulerAngles({0, 90, 0});
    r.setLocalScale({2, 2, 2});
    c.setLocalPosition({0, 0, 1});
    c.setLocalEulerAngles({0, 90, 0});
    g.setLocalPosition({1, 0, 0});
  }
};

}  // namespace

TEST_F(CoreTransform, WorldValuesComeThroughTheParents) {
  expectVec(r.position(), {10, 0, 0});
  expectVec(c.position(), {12, 0, 0});  // R's forward is +X, and R is scaled by 2
  expectVec(g.position(), {10, 0, 0});  // C's right is -Z in R's frame, scaled back
  expectVec(c.forward(), {0, 0, -1});
  expectVec(g.forward(), {0, 0, -1});
  // The two 90 degree turns about Y add up along the chain.
  expectSameRotation(g.rotation(), quatFromEuler({0, 180, 0}));
  expectVec(g.localPosition(), {1, 0, 0});
  expectAngles(c.localEulerAngles(), {0, 90, 0});
  expectVec(r.forward(), {1, 0, 0});
  expectVec(r.right(), {0, 0, -1});
  expectVec(r.up(), {0, 1, 0});
}

TEST_F(CoreTransform, SettingWorldValuesSolvesForLocalOnes) {
  g.setPosition({3, 4, 5});
  expectVec(g.position(), {3, 4, 5});
  const Quat want = quatFromEuler({10, 20, 30});
  // Setting the world rotation must leave the world position set above untouched.
  g.setRotation(want);
  expectSameRotation(g.rotation(), want);
  expectVec(g.position(), {3, 4, 5});
  // Moving a parent carries the child along; the child's local values stay.
  const Vec3 local = g.localPosition();
  r.setLocalPosition({0, 0, 0});
  expectVec(g.localPosition(), local);
  // The root moved by -10 in X while its rotation and scale stayed, so G shifts by the same
  // amount, from 3 to -7.
  expectVec(g.position(), {-7, 4, 5});
}

TEST_F(CoreTransform, ReparentingKeepsLocalValues) {
  g.setParent(r.ref());
  expectVec(g.localPosition(), {1, 0, 0});
  // The local (1, 0, 0) now hangs directly under R: doubled by its scale and turned onto -Z, it
  // lands two units from R. The world position therefore jumps from (10, 0, 0) on re-parenting.
  expectVec(g.position(), {10, 0, -2});
  EXPECT_EQ(g.path(), "/R/G");
  EXPECT_EQ(c.childCount(), 0);
  // G is now a child of R, so putting R under G would close a loop.
  EXPECT_THROW(r.setParent(g.ref()), ContentError) << "no cycles";
}

// World values straight from the parent chain, by the walk the engine has
// always done: cached values must match these bit for bit, since a replayed
// run has to give the same numbers as the run it replays.
Vec3 walkedPosition(const GameObject& o) {
  // The local position is already in the parent's space, so the walk starts at the parent. Each
  // ancestor scales, then rotates, then translates. Regrouping the arithmetic could change the
  // rounding and break the exact comparisons.
  Vec3 p = o.localPosition();
  for (const GameObject* a = o.parent().tryGet(); a; a = a->parent().tryGet())
    p = a->localPosition() + a->localRotation() * (a->localScale() * p);
  return p;
}
// The point is in the object's own space, so unlike the position walk this one starts with the
// object itself.
Vec3 walkedPoint(const GameObject& o, Vec3 p) {
  for (const GameObject* a = &o; a; a = a->parent().tryGet())
    p = a->localPosition() + a->localRotation() * (a->localScale() * p);
  return p;
}
Quat walkedRotation(const GameObject& o) {
  // Ancestors multiply from the left, so the root's rotation is applied last.
  Quat q = o.localRotation();
  for (const GameObject* a = o.parent().tryGet(); a; a = a->parent().tryGet()) q = a->localRotation() * q;
  return q;
}
Vec3 walkedScale(const GameObject& o) {
  // A plain product per axis that ignores the rotations in between.
  Vec3 s = o.localScale();
  for (const GameObject* a = o.parent().tryGet(); a; a = a->parent().tryGet()) s *= a->localScale();
  return s;
}

TEST_F(CoreTransform, CachedWorldValuesFollowEveryChangeAboveThem) {
  GameObject& other = e.createObject("Other");
  other.setLocalPosition({0, 5, 0});
  other.setLocalEulerAngles({30, 0, 0});
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // The changes build on one another. C has to be under Other before moving Other can affect G,
  // and G leaves the chain last because later changes to its former ancestors would no longer
  // reach it.
  const std::vector<Change> changes{
      {"root moved", [&] { r.setLocalPosition({1.5f, 2, -3}); }},
      {"root turned", [&] { r.setLocalEulerAngles({10, 33, 7}); }},
      {"root scaled", [&] { r.setLocalScale({1.5f, 1.5f, 1.5f}); }},
      {"middle moved through its world position", [&] { c.setPosition({4, 4, 4}); }},
      {"middle turned through its world rotation", [&] { c.setRotation(quatFromEuler({0, 45, 10})); }},
      {"child turned to look", [&] { g.LookAt({-20, 3, 9}); }},
      {"middle moved under another parent", [&] { c.setParent(other.ref()); }},
      {"new parent moved", [&] { other.setLocalPosition({-2, 0, 8}); }},
      {"child made a root", [&] { g.setParent({}); }},
  };
  for (const Change& change : changes) {
    // Read everything first, so that stale cached values would be there to find.
    for (GameObject* o : {&r, &c, &g})
      (void)o->position(), (void)o->rotation(), (void)o->lossyScale(), (void)o->transformPoint({1, 2, 3});
    const uint64_t before = g.transformVersion();
    change.apply();
    // All three objects are checked after each change, including those it should not have touched.
    for (GameObject* o : {&r, &c, &g}) {
      SCOPED_TRACE(std::string(change.what) + ", " + o->name());
      const Vec3 p = walkedPosition(*o), s = walkedScale(*o);
      const Quat q = walkedRotation(*o);
      // Exact equality is intended here; a tolerance would hide a cached value computed in a
      // different order from the walk.
      EXPECT_EQ(o->position(), p);
      EXPECT_EQ(o->rotation(), q);
      EXPECT_EQ(o->lossyScale(), s);
      EXPECT_EQ(o->transformPoint({1, 2, 3}), walkedPoint(*o, {1, 2, 3}));
      EXPECT_EQ(o->transformPoint({1, 2, 3}), walkedPoint(*o, {1, 2, 3})) << "asked again";
      // More points than are remembered, twice over.
      for (int round = 0; round < 2; ++round)
        for (float k = 0; k < 12; ++k) EXPECT_EQ(o->transformPoint({k, -k, 0.5f}), walkedPoint(*o, {k, -k, 0.5f}));
    }
    // Each change in the list touches G or one of its ancestors at that moment, so G's version
    // must rise every time.
    EXPECT_GT(g.transformVersion(), before) << change.what;
    EXPECT_EQ(g.transformVersion(), g.transformVersion()) << "reading changes nothing";
  }
}

TEST_F(CoreTransform, AWatchedObjectReportsEveryChangeThatCouldMoveIt) {
  GameObject& other = e.createObject("Other");
  GameObject& bystander = e.createObject("Bystander");
  // Only G is watched, so the counter read below should react to what can move G and stay still
  // for the rest.
  g.watchTransform();
  struct Change {
    const char* what;
    bool moves;  // can change g's world transform
    std::function<void()> apply;
  };
  // Order matters here too: moving C counts as harmless only because G has already been put under
  // Other.
  const std::vector<Change> changes{
      {"nothing", false, [] {}},
      {"another object moved", false, [&] { bystander.setLocalPosition({1, 1, 1}); }},
      {"root moved", true, [&] { r.setLocalPosition({1.5f, 2, -3}); }},
      {"middle turned", true, [&] { c.setLocalEulerAngles({0, 45, 10}); }},
      {"itself scaled", true, [&] { g.setLocalScale({2, 2, 2}); }},
      {"re-parented", true, [&] { g.setParent(other.ref()); }},
      {"new parent moved", true, [&] { other.setLocalPosition({-2, 0, 8}); }},
      {"old parent moved", false, [&] { c.setLocalPosition({9, 9, 9}); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    (void)g.transformVersion();  // what a watcher reads
    // The counter is static, not per object, so the test takes its value just before the change
    // and looks for a difference, not for a particular amount.
    const uint64_t before = GameObject::watchedChanges();
    change.apply();
    EXPECT_EQ(GameObject::watchedChanges() != before, change.moves);
  }
  (void)g.transformVersion();
  const uint64_t before = GameObject::watchedChanges();
  // G is under Other by now and goes with it. Destroy takes effect at the end of a frame, so one
  // has to run before the counter is compared.
  e.Destroy(other);
  e.frame(1.0 / 60);
  EXPECT_NE(GameObject::watchedChanges(), before) << "destroyed with its parent";
}

TEST(CoreEuler, ReadBackInZeroTo360AndRoundTrip) {
  struct Case {
    Vec3 set, read;
  };
  // Read angles are wrapped into 0 to 360: -90 reads as 270, and 735 loses two full turns to give
  // 15. Pitch stays within 90 degrees of level in this table, which lets the test expect
  // particular numbers.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},         {{0, 270, 0}, {0, 270, 0}},    {{0, -90, 0}, {0, 270, 0}},
      {{-30, 0, 0}, {330, 0, 0}},     {{0, 0, -90}, {0, 0, 270}},    {{10, 20, 30}, {10, 20, 30}},
      {{45, -45, 180}, {45, 315, 180}}, {{0, 360, 0}, {0, 0, 0}},    {{0, 735, 0}, {0, 15, 0}},
      {{-89, 10, 0}, {271, 10, 0}},   {{80, 190, 350}, {80, 190, 350}}, {{0, 180, 0}, {0, 180, 0}},
      {{0, 359.5f, 0}, {0, 359.5f, 0}},
  };
  Engine e;
  auto& o = e.createObject("O");
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.set.x << " " << c.set.y << " " << c.set.z);
    o.setLocalEulerAngles(c.set);
    expectAngles(o.localEulerAngles(), c.read);
    // Setting what was read gives the same rotation back.
    const Quat q = o.localRotation();
    // Different numbers may go in the second time, such as 270 where -90 was set first, so the
    // rotations are compared.
    o.setLocalEulerAngles(o.localEulerAngles());
    expectSameRotation(o.localRotation(), q);
  }
}

TEST(CoreEuler, PitchBeyond90AndGimbalLockStillGiveTheSameRotation) {
  // Several angle triples can describe one rotation here: a pitch of 180 equals a yaw of 180 with
  // a roll of 180. At a pitch of 90 either way, yaw and roll turn about the same axis and cannot
  // be told apart. So only the range of the angles and the resulting rotation are checked, not the
  // numbers themselves.
  for (const Vec3 set : {Vec3{120, 30, 0}, Vec3{90, 30, 0}, Vec3{-90, 0, 45}, Vec3{270, 10, 20},
                         Vec3{180, 0, 0}, Vec3{200, 100, 300}, Vec3{89.8f, 300, 170}, Vec3{-89.75f, 300, 170},
                         Vec3{89.99f, 20, 40}}) {
    SCOPED_TRACE(::testing::Message() << set.x << " " << set.y << " " << set.z);
    const Quat q = quatFromEuler(set);
    const Vec3 read = eulerFromQuat(q);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(read[i], 0.0f);
      EXPECT_LT(read[i], 360.0f);
    }
    expectSameRotation(quatFromEuler(read), q);
  }
}

TEST(CoreOrientation, ForwardFollowsYawAndPitch) {
  struct Case {
    Vec3 euler, forward;
  };
  // Positive pitch tips forward downwards, so 90 gives -Y, and roll alone leaves forward where it
  // was.
  const Case cases[] = {{{0, 0, 0}, {0, 0, 1}},  {{0, 90, 0}, {1, 0, 0}},  {{0, 180, 0}, {0, 0, -1}},
                        {{0, 270, 0}, {-1, 0, 0}}, {{90, 0, 0}, {0, -1, 0}}, {{-90, 0, 0}, {0, 1, 0}},
                        {{0, 0, 90}, {0, 0, 1}}};
  Engine e;
  auto& o = e.createObject("O");
  for (const auto& c : cases) {
    o.setLocalEulerAngles(c.euler);
    expectVec(o.forward(), c.forward);
  }
}

TEST_F(CoreTransform, LookAtPointsForwardAtTheTargetWithWorldUp) {
  // G stands at (10, 0, 0) below two turned parents, so the world direction has to be converted
  // into a local rotation. For the target (10, 3, -4) the offset is (0, 3, -4), of length 5, and
  // forward becomes (0, 0.6, -0.8). None of these targets is straight above or below G, where
  // world up would not settle the roll.
  for (const Vec3 target : {Vec3{10, 0, 5}, Vec3{0, 0, 0}, Vec3{10, 3, -4}, Vec3{20, -1, 0}}) {
    SCOPED_TRACE(::testing::Message() << target.x << " " << target.y << " " << target.z);
    g.LookAt(target);
    expectVec(g.forward(), glm::normalize(target - g.position()));
    EXPECT_NEAR(g.right().y, 0, 1e-5f) << "no roll";
    EXPECT_GT(g.up().y, 0);
  }
  // Straight up: a valid rotation, no NaN.
  g.LookAt(g.position() + Vec3(0, 5, 0));
  expectVec(g.forward(), {0, 1, 0});
  EXPECT_NEAR(glm::length(g.rotation()), 1, 1e-5f);
  // At its own position: identity direction, nothing breaks.
  g.LookAt(g.position());
  // The offset to the target has zero length here, and normalising it unguarded would give NaN.
  EXPECT_FALSE(std::isnan(g.forward().x));
}

TEST(CoreVectors, MoveTowardsNeverOvershoots) {
  struct Case {
    Vec3 from, to;
    float step;
    Vec3 want;
  };
  // The last row covers half of a distance of 5, so (3, 4, 0) becomes (1.5, 2, 0). A step longer
  // than the distance stops at the target, and equal points stay put although there is no
  // direction between them.
  const Case cases[] = {{{0, 0, 0}, {10, 0, 0}, 3, {3, 0, 0}},   {{0, 0, 0}, {10, 0, 0}, 15, {10, 0, 0}},
                        {{0, 0, 0}, {10, 0, 0}, 10, {10, 0, 0}}, {{0, 0, 0}, {10, 0, 0}, 0, {0, 0, 0}},
                        {{1, 1, 1}, {1, 1, 1}, 2, {1, 1, 1}},    {{0, 0, 0}, {3, 4, 0}, 2.5f, {1.5f, 2, 0}}};
  for (const auto& c : cases) expectVec(moveTowards(c.from, c.to, c.step), c.want);
  // Stepping repeatedly lands exactly on the target and stays there.
  Vec3 p{0, 0, 0};
  const Vec3 target{1, 2, 3};
  // The distance is about 3.74, so the target is reached on the 13th step of 0.3 and the remaining
  // steps check that the point stays there.
  for (int i = 0; i < 100; ++i) {
    const float before = glm::length(target - p);
    p = moveTowards(p, target, 0.3f);
    EXPECT_LE(glm::length(target - p), before);
  }
  // Compared exactly: the last step has to give the target itself, not a sum that comes close to
  // it.
  EXPECT_EQ(p, target);
}

TEST(CoreVectors, AngleBetweenIsUnsignedDegrees) {
  struct Case {
    Vec3 a, b;
    float deg;
  };
  // Inputs need not have unit length, turning either way gives the same positive angle, and a zero
  // vector gives 0.
  const Case cases[] = {{{1, 0, 0}, {0, 1, 0}, 90},  {{1, 0, 0}, {5, 0, 0}, 0},   {{1, 0, 0}, {-2, 0, 0}, 180},
                        {{1, 0, 0}, {1, 1, 0}, 45},  {{0, 0, 1}, {0, 0, -1}, 180}, {{0, 0, 0}, {1, 0, 0}, 0},
                        {{1, 0, 0}, {1, -1, 0}, 45}};
  for (const auto& c : cases) EXPECT_NEAR(angleBetween(c.a, c.b), c.deg, 1e-3f);
}

// --- find

namespace {

// A(Player)  B-(inactive, Player)/B1(Player)  C/C1(Player), C/C2-(inactive, Player)  D(Player)  E
struct CoreFind : ::testing::Test {
  // Declaration order is creation order and so decides the scene order the tests below rely on. B1
  // is created active but is inactive in the scene because its parent B is.
  Engine e;
  GameObject& a = tagged(e.createObject("A"), "Player");
  GameObject& b = tagged(e.createObject("B", nullptr, false), "Player");
  GameObject& b1 = tagged(e.createObject("B1", &b), "Player");
  GameObject& c = e.createObject("C");
  GameObject& c1 = tagged(e.createObject("C1", &c), "Player");
  GameObject& c2 = tagged(e.createObject("C2", &c, false), "Player");
  GameObject& d = tagged(e.createObject("D"), "Player");
  GameObject& e2 = e.createObject("C");  // a second root with a taken name

  // Returns the object it was given so that tagging fits inside a member initialiser.
  static GameObject& tagged(GameObject& o, const char* tag) {
    o.setTag(tag);
    return o;
  }
};

}  // namespace

TEST_F(CoreFind, TagsFindOnlyActiveObjectsInSceneOrder) {
  EXPECT_EQ(e.FindWithTag("Player"), a.ref());
  // B and C2 are inactive themselves and B1 through its parent, so three of the six tagged objects
  // remain. C1 comes before D because children are visited before the next root.
  EXPECT_EQ(e.FindGameObjectsWithTag("Player"), (std::vector<Ref<GameObject>>{a.ref(), c1.ref(), d.ref()}));
  a.SetActive(false);
  EXPECT_EQ(e.FindWithTag("Player"), c1.ref());
  // Activating B also brings back B1, and both come before C1 in scene order.
  b.SetActive(true);
  EXPECT_EQ(e.FindWithTag("Player"), b.ref());
  EXPECT_EQ(e.FindGameObjectsWithTag("Player"),
            (std::vector<Ref<GameObject>>{b.ref(), b1.ref(), c1.ref(), d.ref()}));
  EXPECT_FALSE(e.FindWithTag("player").live()) << "tags match exactly";
  EXPECT_TRUE(e.FindGameObjectsWithTag("Nobody").empty());
  // An object that was given no tag answers to Untagged; C is the first of the two here.
  EXPECT_EQ(e.FindWithTag("Untagged"), c.ref());
}

TEST_F(CoreFind, PathsNameObjectsFromTheRootActiveOrNot) {
  struct Case {
    const char* path;
    GameObject* want;
  };
  // A path needs its leading slash and exact separators, so a trailing or doubled slash finds
  // nothing. Of the two roots named C, the first one answers.
  const Case cases[] = {{"/A", &a},    {"/B/B1", &b1},   {"/C/C2", &c2},  {"/C", &c},     {"/C/C1", &c1},
                        {"/C/C3", nullptr}, {"C/C1", nullptr}, {"", nullptr}, {"/", nullptr}, {"/C/", nullptr},
                        {"/C//C1", nullptr}, {"/A/B1", nullptr}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.path);
    const Ref<GameObject> got = e.findByPath(k.path);
    if (k.want) {
      EXPECT_EQ(got, k.want->ref());
    } else {
      EXPECT_FALSE(got.live());
    }
  }
  EXPECT_EQ(c2.path(), "/C/C2");
  // The second root reports the same path as the first, so looking up an object's own path may
  // return a different object.
  EXPECT_EQ(e2.path(), "/C");
}

TEST_F(CoreFind, ChildrenByIndexAreCheckedAndFaultsNameTheIndex) {
  // Inactive children count and keep their index, so C2 is included.
  EXPECT_EQ(c.childCount(), 2);
  EXPECT_EQ(c.GetChild(0), c1.ref());
  EXPECT_EQ(c.GetChild(1), c2.ref());
  EXPECT_EQ(c1.parent(), c.ref());
  EXPECT_FALSE(c.parent().live());
  for (int bad : {2, -1, 100}) {
    // Caught by hand instead of with EXPECT_THROW because the message has to be inspected for the
    // rejected index.
    try {
      (void)c.GetChild(bad);
      ADD_FAILURE() << bad;
    } catch (const ContentError& err) {
      EXPECT_NE(std::string(err.what()).find(std::to_string(bad)), std::string::npos) << err.what();
    }
  }
  EXPECT_THROW((void)a.GetChild(0), ContentError);
}

TEST_F(CoreFind, DestroyedObjectsAreFoundUntilTheEndOfTheFrameOnly) {
  e.Destroy(a);
  // Destroy only marks the object; it is still found until the frame below completes.
  EXPECT_EQ(e.FindWithTag("Player"), a.ref());
  e.frame(kFrame60);
  EXPECT_EQ(e.FindGameObjectsWithTag("Player"), (std::vector<Ref<GameObject>>{c1.ref(), d.ref()}));
  EXPECT_FALSE(e.findByPath("/A").live());
}

// A search by type keeps answering with the first component of the type in
// scene order as objects and components come, move and go between searches.
TEST(CoreFindByType, FollowsTheSceneAsItChanges) {
  Engine e;
  Journal j;
  GameObject& a = e.createObject("A");
  GameObject& b = e.createObject("B");
  // Searching before any Probe exists makes sure that an empty answer is not kept once one is
  // added.
  EXPECT_EQ(e.findComponentByType("Probe"), nullptr);
  Probe& pb = b.addComponent<Probe>(j, "b");
  EXPECT_EQ(e.findComponentByType("Probe"), &pb);
  Probe& pa = a.addComponent<Probe>(j, "a");  // A comes first in scene order
  EXPECT_EQ(e.findComponentByType("Probe"), &pa);
  // An object's own components come before those of its children, so b's probe becomes the first
  // again.
  a.setParent(b.ref());  // now under B, after B's own
  EXPECT_EQ(e.findComponentByType("Probe"), &pb);
  GameObject& c = e.createObject("C");
  c.setParent(a.ref());
  // Takes the whole subtree at once, without a frame: A and its probe are under B by now, and C is
  // under A. No probe is left, so a remembered result would point to a destroyed component.
  e.destroyImmediately(b);
  EXPECT_EQ(e.findComponentByType("Probe"), nullptr);
  Probe& pc = e.createObject("D").addComponent<Probe>(j, "d");
  EXPECT_EQ(e.findComponentByType("Probe"), &pc);
}
