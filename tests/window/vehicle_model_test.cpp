// The window draws a vehicle's body and wheels from the parts content marks
// (VehicleBody, VehicleWheels, VehicleCabin), whatever the parts are named:
// a box merely called "Body" is drawn as a plain box, a marked one with lamps,
// bumpers and (when the vehicle has no wheel group) wheels of its own.
#include <gtest/gtest.h>

#ifdef BUSGAME_HAVE_WINDOW

#include "platform/core/engine.h"
#include "platform/ui/render.h"
#include "platform/vehicle/vehicle_parts.h"
#include "window/models/model.h"

using namespace bg;

namespace {

struct Car {
  Engine e;
  GameObject& root = e.createObject("Car");
  window::ModelContext ctx;

  Car() { root.setTag("Traffic"); }
  GameObject& box(const char* name, GameObject& parent, Vec3 scale, const char* shape = "box") {
    GameObject& o = e.createObject(name, &parent);
    o.setLocalScale(scale);
    o.addComponent<Renderer>().shape = shape;
    return o;
  }
  // How many parts the bus family draws for `o`; -1 when it does not claim it.
  int parts(const GameObject& o) {
    std::vector<window::Part> out;
    if (!window::buildBusPart(o, *o.GetComponent<Renderer>(), Color{1, 1, 1, 1}, ctx, out)) return -1;
    return static_cast<int>(out.size());
  }
};

TEST(VehicleModel, TheMarkedPartsAreTheBodyAndTheWheelsWhateverTheirNames) {
  Car named;
  EXPECT_EQ(named.parts(named.box("Body", named.root, {2, 1, 4.5f})), -1);

  Car marked;
  GameObject& chassis = marked.box("Chassis", marked.root, {2, 1, 4.5f});
  chassis.addComponent<VehicleBody>();
  const int withOwnWheels = marked.parts(chassis);
  EXPECT_GT(withOwnWheels, 1);  // the box, its lamps and bumpers, four wheels

  // With a wheel group the body adds no wheels, and each wheel is drawn turned.
  GameObject& axles = marked.e.createObject("Axles", &marked.root);
  axles.addComponent<VehicleWheels>();
  GameObject& wheel = marked.box("Tyre", axles, {0.7f, 0.25f, 0.7f}, "cylinder");
  EXPECT_GT(marked.parts(wheel), 0);
  EXPECT_LT(marked.parts(chassis), withOwnWheels);

  // Outside a vehicle a mark changes nothing.
  Car loose;
  GameObject& stray = loose.e.createObject("Stray");
  GameObject& box = loose.box("Box", stray, {2, 1, 4.5f});
  box.addComponent<VehicleBody>();
  EXPECT_EQ(loose.parts(box), -1);
}

TEST(VehicleModel, ACarsMarkedCabinGetsARoofInItsBodysColour) {
  Car car;
  car.box("Hull", car.root, {2, 1, 4.5f}).addComponent<VehicleBody>();
  GameObject& glass = car.box("Glass", car.root, {1.8f, 0.6f, 2.4f});
  std::vector<window::Part> out;
  EXPECT_FALSE(window::buildVehicle(glass, *glass.GetComponent<Renderer>(), Color{1, 1, 1, 1}, car.ctx, out));
  glass.addComponent<VehicleCabin>();
  EXPECT_TRUE(window::buildVehicle(glass, *glass.GetComponent<Renderer>(), Color{1, 1, 1, 1}, car.ctx, out));
  EXPECT_GT(out.size(), 1u);
}

}  // namespace

#endif
