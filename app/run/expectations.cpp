/*
 * Compares what a script expects with the state of the running game. Each expectation is a
 * variant, and visiting it picks the matching overload of a checker, which looks up the object or
 * value, compares it and words the result. A failed lookup gives a verdict with the reason, so a
 * script can tell "wrong value" from "nothing to check". Conditions go through a second, smaller
 * visitor that answers only yes or no. Apart from the log check, which uses up lines, the checks
 * only read.
 */
#include "expectations.h"

#include <cmath>
#include <cstdio>

#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/path/path_mover.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/progress_store.h"
#include "platform/ui/render.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/bus_vehicle.h"
#include "scene_query.h"

namespace bg {

namespace {

using namespace script;

// The detail says what was found whether or not the check passed, so the same text serves the
// trace and a failure message.
Verdict found(bool ok, const std::string& what) { return {ok, "found " + what}; }
Verdict missing(const std::string& why) { return {false, why}; }

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Wraps the number in a script literal so that it is printed by showValue, the same way as field
// values are.
std::string number(double v) {
  Literal l;
  l.kind = Literal::Kind::Number;
  l.number = v;
  return showValue(l);
}

// The component T on the named object, or the reason there is none.
template <class T>
T* componentOn(Engine& engine, const ObjectName& name, std::string& why) {
  // On null, `why` holds the reason, either from the object lookup or naming the component the
  // object lacks. On success `why` is left alone, so callers read it only after a null.
  const FoundObject o = findObject(engine, name);
  if (!o.get()) {
    why = o.why;
    return nullptr;
  }
  T* c = o.get()->GetComponent<T>().tryGet();
  if (!c) why = o.get()->path() + " has no " + std::string(T::TypeName);
  return c;
}

const char* stateName(AudioSource::State s) {
  switch (s) {
    case AudioSource::State::Playing:
      return "playing";
    case AudioSource::State::Paused:
      return "paused";
    case AudioSource::State::Stopped:
      return "stopped";
  }
  return "?";
}

// Maps the script's state to the audio system's. Stopped leaves the switch and shares the final
// return.
AudioSource::State wantedState(ExpectAudio::State s) {
  switch (s) {
    case ExpectAudio::State::Playing:
      return AudioSource::State::Playing;
    case ExpectAudio::State::Paused:
      return AudioSource::State::Paused;
    case ExpectAudio::State::Stopped:
      break;
  }
  return AudioSource::State::Stopped;
}

// Disabled is tested first, so a mover that is both disabled and paused reports "disabled".
const char* moverState(const PathMover& m) {
  if (!m.enabled()) return "disabled";
  return m.paused() ? "paused" : "moving";
}

// These words are compared as text with those of moverState, so the two functions must be changed
// together.
const char* wantedMoverState(ExpectMover::State s) {
  switch (s) {
    case ExpectMover::State::Moving:
      return "moving";
    case ExpectMover::State::Paused:
      return "paused";
    case ExpectMover::State::Disabled:
      break;
  }
  return "disabled";
}

// Holds one overload for each kind of expectation. std::visit needs a call that fits every
// alternative, so a new kind without an overload does not compile.
struct Checker {
  Engine& engine;
  GameLog& log;

  Verdict operator()(const ExpectActive& e) const {
    const FoundObject o = findObject(engine, e.obj);
    if (!o.get()) return missing(o.why);
    const bool on = o.get()->activeInHierarchy();
    return found(on == e.active, on ? "active" : "inactive");
  }
  Verdict operator()(const ExpectStore& e) const {
    Store& s = progressStore();
    // An expectation without a value means the key should be absent. A missing key therefore
    // passes exactly when no value was given.
    if (!s.HasKey(e.key)) return found(!e.value.has_value(), "no key " + quoted(e.key));
    const int32_t v = s.GetInt(e.key);
    // The key exists here, so an expectation without a value fails. If the store holds 5000,
    // expecting 5000 passes and expecting absence fails, both with "found 5000".
    return found(e.value && *e.value == v, std::to_string(v));
  }
  Verdict operator()(const ExpectLabel& e) const {
    std::string why;
    const Label* l = componentOn<Label>(engine, e.obj, why);
    if (!l) return missing(why);
    // The whole text must match exactly, including case and spaces; the quotes in the detail make
    // stray spaces visible.
    return found(l->text() == e.text, quoted(l->text()));
  }
  Verdict operator()(const ExpectValue& e) const {
    const FieldValue v = readValue(engine, e.field);
    // An unreadable field fails with its own reason before any comparison is tried.
    if (!v.ok()) return missing(v.why);
    return found(sameValue(v.value, e.value), showValue(v.value));
  }
  Verdict operator()(const ExpectTimescale& e) const {
    const double v = engine.time().timeScale;
    // The tolerance of 0.001 absorbs rounding: 0.9995 passes for an expected 1, while 0.99 does
    // not.
    return found(std::fabs(v - e.value) <= 1e-3, number(v));
  }
  Verdict operator()(const ExpectAnim& e) const {
    std::string why;
    const Animator* a = componentOn<Animator>(engine, e.obj, why);
    if (!a) return missing(why);
    const bool v = a->GetBool(e.flag);
    return found(v == e.value, v ? "true" : "false");
  }
  Verdict operator()(const ExpectAnimator& e) const {
    std::string why;
    const Animator* a = componentOn<Animator>(engine, e.obj, why);
    if (!a) return missing(why);
    return found(a->enabled() == e.enabled, a->enabled() ? "enabled" : "disabled");
  }
  Verdict operator()(const ExpectAudio& e) const {
    std::string why;
    const AudioSource* a = componentOn<AudioSource>(engine, e.obj, why);
    if (!a) return missing(why);
    const std::string clip = a->clip().name();
    bool ok = a->state() == wantedState(e.state);
    // The clip is compared only when the script names one; otherwise the state alone decides. The
    // detail shows both either way.
    if (e.clip) ok = ok && clip == *e.clip;
    return found(ok, std::string(stateName(a->state())) + " " + (clip.empty() ? "(no clip)" : clip));
  }
  Verdict operator()(const ExpectInteractable& e) const {
    std::string why;
    const Button* b = componentOn<Button>(engine, e.obj, why);
    if (!b) return missing(why);
    return found(b->interactable() == e.value, b->interactable() ? "true" : "false");
  }
  Verdict operator()(const ExpectMaterial& e) const {
    std::string why;
    const Renderer* r = componentOn<Renderer>(engine, e.obj, why);
    if (!r) return missing(why);
    const std::string name = r->material().name();
    // An empty name is worded for the message only. The comparison uses the real name, so
    // expecting the text "no material" does not match an empty one.
    return found(name == e.name, name.empty() ? "no material" : name);
  }
  Verdict operator()(const ExpectScene& e) const {
    const std::string what = engine.activeSceneName() + " (#" + std::to_string(engine.activeSceneIndex()) + ")";
    // A given name decides alone and the index is then ignored; without a name the index is
    // compared. The detail shows both.
    const bool ok = e.name ? engine.activeSceneName() == *e.name : engine.activeSceneIndex() == e.index;
    return found(ok, what);
  }
  Verdict operator()(const ExpectCount& e) const {
    // Finding no objects is a normal result, so an expected count of 0 can pass.
    const size_t n = engine.FindGameObjectsWithTag(e.tag).size();
    return found(static_cast<int>(n) == e.count, std::to_string(n));
  }
  Verdict operator()(const ExpectImage& e) const {
    std::string why;
    const Image* i = componentOn<Image>(engine, e.obj, why);
    if (!i) return missing(why);
    const std::string name = i->sprite().name();
    return found(name == e.name, name.empty() ? "no picture" : name);
  }
  Verdict operator()(const ExpectKinematic& e) const {
    std::string why;
    const Rigidbody* b = componentOn<Rigidbody>(engine, e.obj, why);
    if (!b) return missing(why);
    return found(b->isKinematic() == e.value, b->isKinematic() ? "true" : "false");
  }
  Verdict operator()(const ExpectMover& e) const {
    std::string why;
    const PathMover* m = componentOn<PathMover>(engine, e.obj, why);
    if (!m) return missing(why);
    const std::string state = moverState(*m);
    return found(state == wantedMoverState(e.state), state);
  }
  Verdict operator()(const ExpectEngine& e) const {
    // The player bus, as the driving actions find it.
    GameObject* bus = engine.FindWithTag("Player").tryGet();
    // Both lookups can fail, and each has its own message: no tagged object, or a tagged object
    // without the vehicle component.
    if (!bus) return missing("no active object tagged \"Player\"");
    const BusVehicle* v = bus->GetComponent<BusVehicle>().tryGet();
    if (!v) return missing(bus->path() + " has no BusVehicle");
    return found(v->engineRunning() == e.on, v->engineRunning() ? "on" : "off");
  }
  Verdict operator()(const ExpectLog& e) const {
    Verdict v;
    // A pass removes the matched line and those before it from the log, so checking the same
    // expectation twice can give different answers. Call it once per script line.
    v.ok = log.match(e.text, v.detail);
    return v;
  }
};

// Answers `when` conditions without giving a reason. Something that cannot be found makes the
// condition false whichever value was asked for.
struct ConditionChecker {
  Engine& engine;
  bool operator()(const CondActive& c) const {
    const FoundObject o = findObject(engine, c.obj);
    // The object is tested before its state is read. A missing object is not treated as inactive,
    // so a condition asking for "inactive" is false for it as well.
    return o.get() && o.get()->activeInHierarchy() == c.active;
  }
  bool operator()(const CondScene& c) const { return engine.activeSceneName() == c.name; }
  bool operator()(const CondValue& c) const {
    const FieldValue v = readValue(engine, c.field);
    // The ok() test comes first so that the value of a failed read is never compared.
    return v.ok() && sameValue(v.value, c.value);
  }
};

}  // namespace

Verdict checkExpectation(Engine& engine, const Expectation& expectation, GameLog& log) {
  // The checker is a temporary that holds references only, so the engine and log need to outlive
  // just this call.
  return std::visit(Checker{engine, log}, expectation);
}

bool conditionHolds(Engine& engine, const Condition& condition) {
  return std::visit(ConditionChecker{engine}, condition);
}

}  // namespace bg
