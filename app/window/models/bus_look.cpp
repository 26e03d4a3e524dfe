/*
 * Reads a bus's live state into lamp flags and dresses a plain body box as one particular build.
 * The string from buildOf picks the branch in addBuild; "city" or an unlisted name matches none,
 * so the body gets nothing extra. Every shape is laid out in metres in the bus's frame, with +Z
 * forward, and appended to the caller's list as a world part. Nothing is remembered between calls,
 * so lamps and parts are worked out afresh each time.
 */
#include "bus_look.h"

#include <cmath>

#include "platform/audio/audio.h"
#include "platform/core/object.h"
#include "platform/vehicle/bus_profile.h"
#include "platform/vehicle/bus_vehicle.h"
#include "sound/coll_voices.h"

namespace bg::window {

namespace {

// The turn prompts among the voice prompts: the first two clips.
constexpr int kLeftPrompt = 0, kRightPrompt = 1;
// One blink lasts 1/1.5 = 0.67 s, and the lamp is lit for the first half of it.
constexpr float kBlinkHz = 1.5f;

// k is the share of light taken away: 0.25 leaves 75% of each channel. Alpha is kept.
Color darker(Color c, float k) { return {c.r * (1 - k), c.g * (1 - k), c.b * (1 - k), c.a}; }

// Which turn prompt is playing, if one is: -1 left, 1 right.
int turnPromptPlaying() {
  const CollVoices* v = CollVoices::Inst.tryGet();
  if (!v) return 0;
  const auto source = v->gameObject().GetComponent<AudioSource>();  // the voices' own source
  const AudioSource* a = source.tryGet();
  if (!a || !a->isPlaying()) return 0;
  const AudioClip* playing = a->clip().tryGet();
  // The length check must come before the index, and a null playing clip must be ruled out, or it
  // would equal an empty slot.
  auto is = [&](int k) { return k < v->cli.Length() && playing && v->cli[k].tryGet() == playing; };
  return is(kLeftPrompt) ? -1 : is(kRightPrompt) ? 1 : 0;
}

void box(std::vector<Part>& out, const glm::mat4& frame, glm::vec3 at, glm::vec3 size, Color c,
         Surface s = Surface::Plain, bool shadow = true) {
  out.push_back({Shape::Box, placed(frame, at, size), c, s, size, shadow});
}

}  // namespace

BusLamps lampsOf(const GameObject& root, const ModelContext& ctx) {
  BusLamps l;
  const auto ref = root.GetComponent<BusVehicle>();
  const BusVehicle* bus = ref.tryGet();
  // Other vehicles leave here with the defaults, so one player's controls never light their lamps.
  if (!bus || bus != BusVehicle::current()) return l;
  const auto& in = bus->inputs();
  const bool acting = bus->controlsActive();
  l.braking = acting && (in.brake > 0.05f || in.handbrake > 0.05f);
  // Backward throttle alone is not enough: at -0.4 throttle the lamp stays dark at a forward speed
  // of 3 and lights at 0.2.
  l.reversing = acting && bus->engineRunning() && in.throttle < -0.05f && bus->forwardSpeed() < 0.5f;
  l.indicator = turnPromptPlaying();
  // At 0.2 s the product is 0.3, so lit; at 0.4 s it is 0.6, so dark.
  l.blinkOn = std::fmod(ctx.time * kBlinkHz, 1.0f) < 0.5f;
  return l;
}

std::string buildOf(const GameObject& root) {
  const auto ref = root.GetComponent<BusProfile>();
  const BusProfile* profile = ref.tryGet();
  return profile && !profile->build.empty() ? profile->build : "city";
}

void addBuild(std::vector<Part>& out, const glm::mat4& frame, glm::vec3 centre, glm::vec3 size, Color color,
              const std::string& build, const WheelPlan& wheels, float turn) {
  const float W = size.x, H = size.y, L = size.z;
  // Heights and the nose are taken from the body box, not from the frame's origin, so the parts
  // follow a box that is off centre.
  const float top = centre.y + H / 2, bottom = centre.y - H / 2, front = centre.z + L / 2;
  const Color glass{0.16f, 0.22f, 0.3f, 1}, black{0.07f, 0.07f, 0.08f, 1}, chrome{0.75f, 0.76f, 0.8f, 1};
  // Sets the tyre's outer face 2 cm outside the body: with W 2.5 and width 0.35 the centre is at
  // 1.095 and the face at 1.27. These wheels roll but never steer.
  auto extraAxle = [&](float z) {
    for (float side : {-1.0f, 1.0f})
      addWheel(out, frame, {side * (W / 2 - wheels.width / 2 + 0.02f), wheels.y, z}, wheels.diameter, wheels.width,
               turn, 0);
  };
  // Half the 4 cm thickness is added to W / 2, so a band lies on the wall instead of sharing its
  // plane and flickering. The inset is the total for both ends: 0.6 leaves 0.3 m bare at each.
  auto sideBands = [&](float y, float h, Color c, Surface s, float inset = 0.6f) {
    for (float side : {-1.0f, 1.0f}) box(out, frame, {side * (W / 2 + 0.02f), y, centre.z}, {0.04f, h, L - inset}, c, s, false);
  };
  auto mirrors = [&]() {
    for (float side : {-1.0f, 1.0f})
      box(out, frame, {side * (W / 2 + 0.12f), top - 0.7f, front + 0.25f}, {0.08f, 0.45f, 0.5f}, black);
  };

  if (build == "school") {
    // A bonnet in front, black rub rails along the sides, a stop arm and
    // amber roof lamps.
    box(out, frame, {0, bottom + 0.75f, front + 0.8f}, {W * 0.86f, 1.1f, 1.6f}, color);
    // The bonnet ends at front + 1.6, so this plate is sunk 1 cm into it and stands 5 cm out.
    box(out, frame, {0, bottom + 0.75f, front + 1.62f}, {W * 0.7f, 0.7f, 0.06f}, chrome, Surface::Metal);
    sideBands(bottom + 0.95f, 0.08f, black, Surface::Plain);
    sideBands(bottom + 1.55f, 0.08f, black, Surface::Plain);
    box(out, frame, {-(W / 2 + 0.25f), bottom + 1.7f, front - 1.2f}, {0.5f, 0.5f, 0.04f}, {0.85f, 0.1f, 0.08f, 1},
        Surface::Glow, false);
    for (float side : {-1.0f, 1.0f})
      box(out, frame, {side * (W / 2 - 0.3f), top + 0.06f, front - 0.1f}, {0.3f, 0.12f, 0.12f}, {1, 0.6f, 0.1f, 1},
          Surface::Glow, false);
  } else if (build == "articulated") {
    // Two sections joined by dark bellows, with a middle axle before the joint.
    const float joint = centre.z - 0.6f;
    box(out, frame, {0, centre.y, joint}, {W + 0.08f, H - 0.1f, 0.8f}, {0.12f, 0.12f, 0.13f, 1});
    // Three ribs, 2 cm wider per side than the bellows but lower, so they show on the walls and
    // not on the roof.
    for (int k = -1; k <= 1; ++k)
      box(out, frame, {0, centre.y, joint + 0.25f * k}, {W + 0.12f, H - 0.2f, 0.06f}, black);
    extraAxle(joint + 1.2f);
  } else if (build == "doubledecker") {
    // An upper deck with its own windows over the lower one.
    const float deck = 1.35f;
    // Shortening by 0.2 and shifting back by 0.1 keeps the rear flush and sets the front back 0.2
    // m.
    box(out, frame, {0, top + deck / 2, centre.z - 0.1f}, {W, deck, L - 0.2f}, color);
    sideBands(top + deck * 0.55f, deck * 0.5f, glass, Surface::Glass, 1.2f);
    box(out, frame, {0, top + deck * 0.55f, front - 0.1f + 0.02f}, {W * 0.8f, deck * 0.5f, 0.04f}, glass, Surface::Glass,
        false);
    box(out, frame, {0, top + deck + 0.04f, centre.z - 0.1f}, {W * 0.96f, 0.08f, L - 0.4f}, darker(color, 0.25f));
  } else if (build == "coach" || build == "coach_high" || build == "coach_luxury") {
    // Tracks the highest surface so far, so the roof unit rests on the raised deck where there is
    // one.
    float roof = top;
    if (build != "coach") {
      // A raised deck: the passengers sit high over the luggage holds.
      const float raise = 0.55f;
      box(out, frame, {0, top + raise / 2, centre.z - 0.15f}, {W, raise, L - 0.3f}, color);
      sideBands(top + raise * 0.5f, raise * 0.6f, glass, Surface::Glass, 1.4f);
      roof = top + raise;
    }
    box(out, frame, {0, roof + 0.17f, centre.z - 0.5f}, {W * 0.7f, 0.34f, L * 0.45f}, {0.82f, 0.83f, 0.86f, 1});
    mirrors();
    const bool luxury = build == "coach_luxury";
    sideBands(bottom + 0.9f, 0.16f, luxury ? Color{0.85f, 0.68f, 0.25f, 1} : darker(color, 0.45f),
              luxury ? Surface::Metal : Surface::Plain, 0.3f);
    // Placed behind the rearmost axle: a rearZ of -2.8 gives -4.05.
    if (luxury) extraAxle(wheels.rearZ - 1.25f);
  }
}

}  // namespace bg::window
