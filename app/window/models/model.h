#pragma once
// Models built in code: each family of scene objects (buses, passengers,
// vehicles, props, particles) turns the renderers it recognises into a few
// low-poly parts, posed from what the scene says (animator flags, speeds, the
// bus's steering) and coloured by the renderer's material. A renderer that no
// family claims is drawn as its primitive shape.
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "../shapes.h"
#include "platform/core/math.h"

namespace bg {
class GameObject;
class Renderer;
}

namespace bg::window {

// How a surface is shaded; the scene shader knows each by number.
enum class Surface : int { Plain = 0, Road, Building, Grass, Glass, Glow, Checker, Metal, Pad, Stripes, Rock };

// What a material's name says about its surface ("Road", "Glass", "Coin", ...).
Surface surfaceOf(std::string_view materialName);

struct Part {
  Shape shape = Shape::Box;
  glm::mat4 model{1};  // unit shape -> world
  Color color;
  Surface surface = Surface::Plain;
  glm::vec3 size{1};  // the part's size in metres (for surface patterns)
  bool castsShadow = true;
};

// Per-frame facts and small per-object memories the families share.
class ModelContext {
 public:
  float time = 0;  // seconds since the view started (real time)
  float dt = 0;    // since the last frame
  // A value kept for an object from frame to frame (door openness, wheel
  // turn), starting at 0.
  float& memory(const GameObject& o, int slot);
  // How fast an object moves (m/s), from its positions frame to frame.
  float speedOf(const GameObject& o);
  // Forgets objects not seen this frame.
  void endFrame();

 private:
  struct Memory {
    float values[4] = {0, 0, 0, 0};
    glm::vec3 lastPosition{0};
    bool havePosition = false;
    float speed = 0;
    uint64_t seenFrame = 0;
  };
  Memory& of(const GameObject& o);
  std::unordered_map<uint64_t, Memory> memories_;
  uint64_t frame_ = 1;
};

// The unit-shape-to-world matrix of an object as the scene places it.
glm::mat4 worldMatrix(const GameObject& o);
// Turns a unit part placed in the object's frame (centre and size in metres,
// rotation) into a world part.
glm::mat4 placed(const glm::mat4& frame, glm::vec3 centre, glm::vec3 size, const glm::mat4& turn = glm::mat4(1));

// Appends the parts that draw renderer `r` on `o`; returns false when no
// family claims it.
bool buildModel(const GameObject& o, const Renderer& r, Color color, ModelContext& ctx, std::vector<Part>& out);

// Appends the parts that draw a renderer of parts (Renderer::hasParts): each
// part as the town's family draws its material, or as the renderer's shape;
// `fallback` colours a part without a material.
void buildRendererParts(const GameObject& o, const Renderer& r, Color fallback, ModelContext& ctx,
                        std::vector<Part>& out);

// A road piece laid at a slant across the ends of others (a bend's patch)
// would cross their lane markings with its own and fight them for the same
// height: apply draws it as plain asphalt, a few millimetres above them. The
// answer is kept while the roads stay where they were, since comparing every
// pair of pieces costs more than the rest of a frame's walk.
class RoadBends {
 public:
  void apply(std::vector<Part>& parts);

 private:
  std::vector<float> key_;     // the road pieces' matrices and sizes last time
  std::vector<size_t> bends_;  // which of them (in order) were patches
};

// Showroom turntables (objects tagged "Turntable", read by no game code): the
// parts from `firstPart` on, drawn for `o`, turned about the table's vertical
// axis by the time `seconds` (the game's real time, so a scripted session
// draws the same turn every run); and the table's disc, drawn for the table.
void turnOnTurntable(const GameObject& o, size_t firstPart, double seconds, std::vector<Part>& parts);
void addTurntableDisc(const GameObject& o, std::vector<Part>& parts);

// The families, each in its own file.
bool buildBusPart(const GameObject& o, const Renderer& r, Color color, ModelContext& ctx, std::vector<Part>& out);
bool buildPassenger(const GameObject& o, const Renderer& r, Color color, ModelContext& ctx, std::vector<Part>& out);
bool buildVehicle(const GameObject& o, const Renderer& r, Color color, ModelContext& ctx, std::vector<Part>& out);
bool buildRouteProp(const GameObject& o, const Renderer& r, Color color, ModelContext& ctx, std::vector<Part>& out);
bool buildCourseProp(const GameObject& o, const Renderer& r, Color color, ModelContext& ctx, std::vector<Part>& out);
bool buildTownProp(const GameObject& o, const Renderer& r, Color color, ModelContext& ctx, std::vector<Part>& out);
// The town's family for a box of material `m` with frame `f` (no scale) and size
// `s`; `phase` sets a traffic light's place in the cycle. False for other materials.
bool buildTownPropAt(std::string_view m, const glm::mat4& f, glm::vec3 s, Color color, float time, int phase,
                     std::vector<Part>& out);
bool buildParticles(const GameObject& o, const Renderer& r, Color color, ModelContext& ctx, std::vector<Part>& out);

// Shared pieces.
void addWheel(std::vector<Part>& out, const glm::mat4& frame, glm::vec3 centre, float diameter, float width,
              float turn, float steerDegrees);
std::string_view materialName(const Renderer& r);
bool hasAncestorWith(const GameObject& o, bool (*test)(const GameObject&), const GameObject** found = nullptr);

}  // namespace bg::window
