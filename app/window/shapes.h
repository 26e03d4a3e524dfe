#pragma once
// The primitive meshes that renderers draw, built on the CPU as plain triangle
// lists. Every shape fits the unit cube centred on the origin (-0.5 to 0.5 on
// each axis), so an object's scale is the shape's size in metres; the
// cylinder's axis is Y.
#include <string_view>
#include <vector>

namespace bg::window {

struct MeshVertex {
  float position[3];
  float normal[3];
};

enum class Shape { Box, Cylinder, Sphere };

// "box", "cylinder", "sphere"; anything else is drawn as a box.
Shape shapeFromName(std::string_view name);

// How finely a round shape is cut: fine for what is near, coarse (a tenth of
// the triangles) for what covers a few pixels or only casts a shadow.
enum class Detail { Fine, Coarse };

// A triangle list with outward normals, each triangle counter-clockwise seen
// from outside.
std::vector<MeshVertex> buildMesh(Shape shape, Detail detail = Detail::Fine);

}  // namespace bg::window
