/*
 * Builds the ten vehicles from one table of proportions, kModels. The same row feeds both the
 * visible parts and the driving data, so a changed length or clearance moves the mesh, the
 * colliders and the wheels together. BuildVehicle is the main path: for a drivable vehicle it
 * first turns the row into a VehicleTuning, colliders and a VehiclePhysics, then adds hull, trim,
 * wheels and lamps, handing the wheels and switched lamps to that component. Meshes and materials
 * are cached in function statics and shared between vehicles.
 */
#include "scenes/vehicles/vehicle_models.h"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>

#include "driving/player_input_map.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace scenes::vehicles {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using engine::VehicleTuning;

namespace {

// The proportions a model is built from. Lengths in metres, origin on the ground under
// the middle of the wheelbase, +Z forward.
struct Model {
  // More than a label: the trim builders compare it to choose the bed, spoiler, stripes, bonnet
  // and window height, so renaming a model here also changes its shape.
  const char* name;
  bool bus;
  float length, width;
  float clearance;                                     // ground to the underside of the body
  float bodyHeight;                                    // the lower body (doors, bonnet, boot)
  // cabinZ is the cabin's middle measured from the origin, negative towards the tail. The cabin
  // stands on top of the lower body.
  float cabinLength, cabinHeight, cabinZ, cabinWidth;  // glasshouse, or a bus's upper band
  // The wheel centres sit wheelRadius above the ground, so the tyres touch y = 0. track is the
  // distance between the left and right wheel centres.
  float wheelRadius, wheelbase, track;
  int axles;  // 2 for cars, 3 for the long buses
  // On a car, glass colours the whole cabin; on a bus it colours only the window bands and the
  // cabin takes the paint.
  Color paint, trim, glass;
  float mass;
  float topSpeed, torque;  // the progress record's initial values for this index
  // Copied unchanged into the VehicleTuning by TuningFor; they have no effect on the visible
  // model.
  float grip, steerGrip, accelerationFactor;
};

// Index order follows the progress record's vehicle arrays (0 cheapest, 9 the last).
const std::array<Model, kVehicleCount> kModels{{
    {"Hatchback",
     false,
     3.9f,
     1.75f,
     0.22f,
     0.62f,
     2.0f,
     0.62f,
     -0.35f,
     1.55f,
     0.32f,
     2.45f,
     1.5f,
     2,
     Color::Hex(0xd7263d),
     Color::Hex(0x2b2b2b),
     Color::Hex(0x9fc7e6),
     1100,
     100,
     20000,
     2.4f,
     16,
     1.0f},
    {"Coupe",
     false,
     4.3f,
     1.82f,
     0.18f,
     0.55f,
     1.9f,
     0.52f,
     -0.45f,
     1.55f,
     0.33f,
     2.6f,
     1.56f,
     2,
     Color::Hex(0xf4c430),
     Color::Hex(0x1e1e1e),
     Color::Hex(0x3a4a5a),
     1250,
     105,
     21000,
     2.5f,
     17,
     1.0f},
    {"Sedan",
     false,
     4.7f,
     1.85f,
     0.2f,
     0.62f,
     2.4f,
     0.58f,
     -0.2f,
     1.62f,
     0.34f,
     2.8f,
     1.58f,
     2,
     Color::Hex(0x1f5fbf),
     Color::Hex(0xc0c0c0),
     Color::Hex(0x8fb3d9),
     1400,
     110,
     22000,
     2.4f,
     16,
     1.0f},
    {"Pickup",
     false,
     5.1f,
     1.95f,
     0.34f,
     0.75f,
     1.7f,
     0.7f,
     0.55f,
     1.75f,
     0.38f,
     3.1f,
     1.66f,
     2,
     Color::Hex(0x2e8b57),
     Color::Hex(0x333333),
     Color::Hex(0x9ab8c8),
     1800,
     110,
     23000,
     2.3f,
     14,
     0.95f},
    {"Muscle",
     false,
     4.8f,
     1.95f,
     0.18f,
     0.62f,
     2.0f,
     0.5f,
     -0.55f,
     1.6f,
     0.36f,
     2.85f,
     1.64f,
     2,
     Color::Hex(0xff7f11),
     Color::Hex(0x111111),
     Color::Hex(0x2a3440),
     1550,
     110,
     24000,
     2.5f,
     17,
     1.0f},
    {"Supercar",
     false,
     4.5f,
     2.0f,
     0.14f,
     0.5f,
     1.7f,
     0.45f,
     -0.25f,
     1.6f,
     0.35f,
     2.7f,
     1.7f,
     2,
     Color::Hex(0x7b2cbf),
     Color::Hex(0x0d0d0d),
     Color::Hex(0x1c2433),
     1350,
     110,
     25000,
     2.7f,
     18,
     1.0f},
    {"City Bus",
     true,
     8.2f,
     2.4f,
     0.32f,
     1.25f,
     7.6f,
     1.3f,
     -0.1f,
     2.36f,
     0.48f,
     5.0f,
     2.0f,
     2,
     Color::Hex(0xf2f2f2),
     Color::Hex(0xc1121f),
     Color::Hex(0x5b7c99),
     5200,
     110,
     22000,
     2.3f,
     12,
     0.85f},
    {"Coach",
     true,
     8.8f,
     2.45f,
     0.38f,
     1.4f,
     7.4f,
     1.2f,
     -0.5f,
     2.4f,
     0.5f,
     5.6f,
     2.04f,
     3,
     Color::Hex(0x14213d),
     Color::Hex(0xfca311),
     Color::Hex(0x6c8ead),
     5800,
     110,
     23000,
     2.3f,
     12,
     0.85f},
    {"School Bus",
     true,
     8.0f,
     2.4f,
     0.34f,
     1.3f,
     6.0f,
     1.2f,
     -0.9f,
     2.36f,
     0.48f,
     4.8f,
     2.0f,
     2,
     Color::Hex(0xffb703),
     Color::Hex(0x222222),
     Color::Hex(0x7a9cb8),
     5000,
     115,
     24000,
     2.3f,
     12,
     0.85f},
    {"Double Decker",
     true,
     8.4f,
     2.45f,
     0.32f,
     1.45f,
     8.0f,
     2.1f,
     0.0f,
     2.4f,
     0.5f,
     5.2f,
     2.04f,
     3,
     Color::Hex(0xb5179e),
     Color::Hex(0xf1f1f1),
     Color::Hex(0x4d6a87),
     6400,
     115,
     25000,
     2.2f,
     11,
     0.85f},
}};

// Brings an index into the table's range before it is cast to size_t, where a negative one would
// become huge: -3 gives 0 and 12 gives 9.
int Clamp(int index) { return std::clamp(index, 0, kVehicleCount - 1); }

// Distance of an axle from the middle of the wheelbase, front positive. BuildWheels places the
// visible wheels with it and TuningFor the physical ones, so the two stay aligned. `axle` must be
// below m.axles.
float WheelZ(const Model& m, int axle) {
  if (m.axles == 3) {
    // Front axle, then two rear axles close together.
    const float z[3] = {m.wheelbase * 0.5f, -m.wheelbase * 0.5f + 0.7f, -m.wheelbase * 0.5f - 0.7f};
    // With three axles the wheelbase runs to the middle of the rear pair: the Coach's 5.6 gives
    // 2.8, -2.1 and -3.5.
    return z[axle];
  }
  return axle == 0 ? m.wheelbase * 0.5f : -m.wheelbase * 0.5f;
}

// One visible part: an object at a local pose; its look is a box or a cylinder of a colour.
enum class PartShape { Box, Cylinder };
// Filled by position in the braces below, so the order of the fields matters. `size` holds full
// lengths, not halves, and parts that leave out `emissive` are unlit.
struct Part {
  std::string name;
  PartShape shape = PartShape::Box;
  Vector3 position, size;
  Color color;
  bool emissive = false;
};

// Unit meshes scaled by each part's transform, and one material per colour, shared by
// every vehicle built.
engine::MeshRef UnitMesh(PartShape shape) {
  // Both meshes measure 1 on every axis (the cylinder has radius 0.5), so a part's scale is its
  // size in metres. They are made on the first call and kept.
  static engine::MeshRef box = engine::meshes::Box({1, 1, 1});
  static engine::MeshRef cylinder = engine::meshes::Cylinder(0.5f, 1.0f, 20);
  return shape == PartShape::Box ? box : cylinder;
}

// Returns the one material for a colour, so changing a returned material would recolour every part
// that uses it. The emissive flag belongs to the key, which keeps a glowing lamp apart from a
// plain part of the same colour.
engine::MaterialRef PartMaterial(Color c, bool emissive) {
  static std::map<std::tuple<float, float, float, bool>, engine::MaterialRef> cache;
  // The lookup inserts an empty entry for a new key, and the test below fills it once.
  auto& m = cache[{c.r, c.g, c.b, emissive}];
  if (!m) {
    m = std::make_shared<engine::Material>(c);
    if (emissive) m->emission = c;
  }
  return m;
}

// The size is applied as the object's own scale, so whatever is parented to the returned part is
// scaled with it. BuildWheels relies on this for the hub and avoids it for the wheel pivot.
GameObject& AddPart(Transform& parent, const Part& p) {
  GameObject& go = engine::CreateGameObject(p.name, &parent);
  go.transform().SetLocalPosition(p.position);
  go.transform().SetLocalScale(p.size);
  go.AddComponent<engine::MeshRenderer>(UnitMesh(p.shape), PartMaterial(p.color, p.emissive));
  return go;
}

Color Darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// The lower body and the glasshouse (a bus's upper band).
void BuildHull(const Model& m, Transform& root) {
  // The box is placed by its centre: the Hatchback's body starts at 0.22 and is 0.62 high, so its
  // centre is at 0.53 and its top at 0.84.
  float bodyY = m.clearance + m.bodyHeight * 0.5f;
  float top = m.clearance + m.bodyHeight;
  AddPart(root,
          {"Body", PartShape::Box, {0, bodyY, 0}, {m.width, m.bodyHeight, m.length}, m.paint});
  AddPart(root, {"Cabin",
                 PartShape::Box,
                 {0, top + m.cabinHeight * 0.5f, m.cabinZ},
                 {m.cabinWidth, m.cabinHeight, m.cabinLength},
                 m.bus ? m.paint : m.glass});
}

// Window bands along both sides and the windscreen, the stripe, and the school bus's bonnet.
void BuildBusTrim(const Model& m, Transform& root) {
  float top = m.clearance + m.bodyHeight;
  // The Double Decker's band sits a quarter of the way up its cabin to leave room for a second
  // one. The names are compared as std::string because two char pointers would compare by address.
  float bandY = top + m.cabinHeight * (m.name == std::string("Double Decker") ? 0.25f : 0.5f);
  float bandH = std::min(0.8f, m.cabinHeight * 0.5f);
  // Made 2 cm wider than the cabin, so the glass stands 1 cm proud of each side instead of sharing
  // its surface. The stripe below does the same with the body.
  AddPart(root, {"Windows",
                 PartShape::Box,
                 {0, bandY, m.cabinZ},
                 {m.cabinWidth + 0.02f, bandH, m.cabinLength * 0.92f},
                 m.glass});
  // In the table only the Double Decker passes this, with a cabin 2.1 high. Its bands are 0.8 high
  // and centred at about 2.30 and 3.28, which leaves a strip of paint between the decks.
  if (m.cabinHeight > 1.6f)
    AddPart(root, {"UpperWindows",
                   PartShape::Box,
                   {0, top + m.cabinHeight * 0.72f, m.cabinZ},
                   {m.cabinWidth + 0.02f, bandH, m.cabinLength * 0.92f},
                   m.glass});
  AddPart(root, {"Stripe",
                 PartShape::Box,
                 {0, top - 0.15f, 0},
                 {m.width + 0.02f, 0.18f, m.length * 0.96f},
                 m.trim});
  if (m.name == std::string("School Bus"))
    AddPart(root, {"Bonnet",
                   PartShape::Box,
                   {0, top - 0.25f, m.length * 0.5f - 0.7f},
                   {m.width * 0.9f, 0.5f, 1.4f},
                   m.paint});
}

// The pickup's open bed behind the cab.
void BuildPickupBed(const Model& m, Transform& root) {
  float top = m.clearance + m.bodyHeight;
  // For the Pickup, 5.1 long, this gives -1.55, so the 1.9 m walls run from -2.5 to -0.6. The
  // cab's back is at -0.3, and the tailgate closes the bed at -2.5.
  float bedZ = -m.length * 0.5f + 1.0f;
  AddPart(root, {"BedWall_L",
                 PartShape::Box,
                 {-m.width * 0.47f, top + 0.2f, bedZ},
                 {0.08f, 0.4f, 1.9f},
                 m.paint});
  AddPart(root, {"BedWall_R",
                 PartShape::Box,
                 {m.width * 0.47f, top + 0.2f, bedZ},
                 {0.08f, 0.4f, 1.9f},
                 m.paint});
  AddPart(root, {"Tailgate",
                 PartShape::Box,
                 {0, top + 0.2f, -m.length * 0.5f + 0.05f},
                 {m.width * 0.94f, 0.4f, 0.08f},
                 m.paint});
}

// Bumpers, and what sets each car apart: a bed, a spoiler, racing stripes.
void BuildCarTrim(const Model& m, Transform& root) {
  float top = m.clearance + m.bodyHeight;
  // Centred on the front face of the body, so half of its 0.12 depth sticks out.
  AddPart(root, {"Bumper_F",
                 PartShape::Box,
                 {0, m.clearance + 0.15f, m.length * 0.5f},
                 {m.width * 0.98f, 0.22f, 0.12f},
                 m.trim});
  AddPart(root, {"Bumper_R",
                 PartShape::Box,
                 {0, m.clearance + 0.15f, -m.length * 0.5f},
                 {m.width * 0.98f, 0.22f, 0.12f},
                 m.trim});
  std::string name = m.name;
  if (name == "Pickup") {
    BuildPickupBed(m, root);
  } else if (name == "Supercar" || name == "Muscle") {
    AddPart(root, {"Spoiler",
                   PartShape::Box,
                   {0, top + 0.3f, -m.length * 0.5f + 0.25f},
                   {m.width * 0.9f, 0.06f, 0.35f},
                   m.trim});
  }
  // A separate test rather than another branch, because the Muscle gets both the spoiler and the
  // stripes. The stripes cover the front half and rise 1.5 cm above the body.
  if (name == "Muscle")
    AddPart(root, {"Stripes",
                   PartShape::Box,
                   {0, top + 0.005f, m.length * 0.25f},
                   {0.5f, 0.02f, m.length * 0.48f},
                   Color::White()});
}

// Head and tail lights on both sides (the brake and reverse lamps are AddBrakeLights).
void BuildLamps(const Model& m, Transform& root) {
  // Buses carry their lamps low on a tall body and cars high on a low one: 0.695 for the City Bus,
  // about 0.65 for the Hatchback. AddBrakeLights repeats this height and the sideways factor of
  // 0.36, so change both together.
  float lightY = m.clearance + m.bodyHeight * (m.bus ? 0.3f : 0.7f);
  float lightX = m.width * 0.36f;
  for (int side = 0; side < 2; ++side) {
    float x = side == 0 ? -lightX : lightX;
    const char* s = side == 0 ? "_L" : "_R";
    AddPart(root, {std::string("Headlight") + s,
                   PartShape::Box,
                   {x, lightY, m.length * 0.5f + 0.01f},
                   {0.32f, 0.14f, 0.04f},
                   Color::Hex(0xfff3c4),
                   true});
    // Dim and not emissive. The brake lamp has the same size, height and sideways place but sits 2
    // cm further back, so it covers this one whenever it is shown.
    AddPart(root, {std::string("TailLight") + s,
                   PartShape::Box,
                   {x, lightY, -m.length * 0.5f - 0.01f},
                   {0.3f, 0.14f, 0.04f},
                   Darker(Color::Hex(0xff1a1a), 0.5f)});
  }
}

// The visible body in the order its parts were always made: hull, trim, lamps.
void BuildBody(const Model& m, Transform& root) {
  BuildHull(m, root);
  if (m.bus)
    BuildBusTrim(m, root);
  else
    BuildCarTrim(m, root);
  BuildLamps(m, root);
}

// Makes each wheel as an unscaled pivot holding a tyre, which in turn holds the hub. `vp` is null
// for a display model, which then gets the same wheels without registering them.
void BuildWheels(const Model& m, Transform& root, engine::VehiclePhysics* vp) {
  const char* names[3][2] = {
      {"Wheel_FL", "Wheel_FR"}, {"Wheel_RL", "Wheel_RR"}, {"Wheel_ML", "Wheel_MR"}};
  // Front to rear, left before right, the same order in which TuningFor fills its wheels, so entry
  // i of both lists is the same wheel. Keep the two loops in step.
  for (int axle = 0; axle < m.axles; ++axle) {
    for (int side = 0; side < 2; ++side) {
      // Rear axles of three-axle buses: the middle one is named M.
      int row = axle == 0 ? 0 : (m.axles == 3 && axle == 1 ? 2 : 1);
      float x = (side == 0 ? -0.5f : 0.5f) * m.track;
      // The pivot, not the tyre, is registered below, so it can be moved or turned without
      // disturbing the tyre's own scale and rotation.
      GameObject& pivot = engine::CreateGameObject(names[row][side], &root);
      pivot.transform().SetLocalPosition({x, m.wheelRadius, WheelZ(m, axle)});
      GameObject& tyre = AddPart(pivot.transform(), {"Tyre",
                                                     PartShape::Cylinder,
                                                     {},
                                                     {m.wheelRadius * 2, 0.26f, m.wheelRadius * 2},
                                                     Color::Hex(0x1a1a1a)});
      // The cylinder's axis is Y; a quarter turn about Z lays it along the axle.
      tyre.transform().SetLocalRotation(Quaternion::Euler(0, 0, 90));
      // Measured in fractions of the tyre, whose scale it inherits: 0.55 on the Hatchback's 0.64 m
      // tyre is about 0.35 m across, and 1.02 makes the hub slightly thicker than the tyre.
      AddPart(tyre.transform(),
              {"Hub", PartShape::Cylinder, {0, 0.02f, 0}, {0.55f, 1.02f, 0.55f}, m.trim});
      if (vp) vp->wheelVisuals.emplace_back(&pivot.transform());
    }
  }
}

// Builds the lamps that are switched while driving. They start hidden, and stay hidden on a
// display model, where there is no `vp` to register them with.
void AddBrakeLights(const Model& m, Transform& root, engine::VehiclePhysics* vp) {
  float lightY = m.clearance + m.bodyHeight * (m.bus ? 0.3f : 0.7f);
  for (int side = 0; side < 2; ++side) {
    float x = (side == 0 ? -1.0f : 1.0f) * m.width * 0.36f;
    GameObject& light = AddPart(root, {side == 0 ? "BrakeLight_L" : "BrakeLight_R",
                                       PartShape::Box,
                                       {x, lightY, -m.length * 0.5f - 0.03f},
                                       {0.3f, 0.14f, 0.04f},
                                       Color::Hex(0xff1a1a),
                                       true});
    light.SetActive(false);
    if (vp) vp->brakeLights.emplace_back(&light);
    // A white lamp beside each brake light, lit while reversing.
    float rx = (side == 0 ? -1.0f : 1.0f) * m.width * 0.2f;
    // Nearer the middle than the brake lamp, without touching it: on the Hatchback this one spans
    // 0.28 to 0.42 from the centre and the brake lamp 0.48 to 0.78.
    GameObject& reverse = AddPart(root, {side == 0 ? "ReverseLight_L" : "ReverseLight_R",
                                         PartShape::Box,
                                         {rx, lightY, -m.length * 0.5f - 0.03f},
                                         {0.14f, 0.1f, 0.04f},
                                         Color::Hex(0xf4f4ff),
                                         true});
    reverse.SetActive(false);
    if (vp) vp->reverseLights.emplace_back(&reverse);
  }
}

}  // namespace

std::string VehicleName(int index) { return kModels[size_t(Clamp(index))].name; }
bool IsBus(int index) { return kModels[size_t(Clamp(index))].bus; }

// The longest car is looked up in the table, so adding a longer one also changes the scale of the
// buses. At present it is the Pickup with 5.1 m: the City Bus, 8.2 m, stands at about 0.62 and the
// Coach, 8.8 m, at about 0.58. The cap at 1 keeps shorter cars from being enlarged.
float ShowroomScale(int index) {
  float longestCar = 0.0f;
  for (const Model& m : kModels)
    if (!m.bus) longestCar = std::max(longestCar, m.length);
  return std::min(1.0f, longestCar / kModels[size_t(Clamp(index))].length);
}

// Derives the driving data from the model's row, in the same coordinates as the visible parts. It
// creates no objects, so it can be called without building a vehicle.
VehicleTuning TuningFor(int index) {
  const Model& m = kModels[size_t(Clamp(index))];
  VehicleTuning t;
  t.mass = m.mass;
  float top = m.clearance + m.bodyHeight;
  // The solid body sits a little above the visible one: the wheels carry it over crests,
  // sags and kickers without the belly or the bumpers snagging, and it still meets walls,
  // rails and any obstacle taller than a kerb. Nose and tail are raised a little more.
  float axleFront = WheelZ(m, 0), axleRear = WheelZ(m, m.axles - 1);
  // The fixed minimum lifts low models further: the Supercar's clearance of 0.14 would give 0.24,
  // but its belly is set at 0.3.
  float belly = std::max(m.clearance + 0.1f, m.bus ? 0.45f : 0.3f);
  float ends = std::max(m.clearance + 0.14f, m.bus ? 0.5f : 0.36f);
  // What overhangs beyond the outer axles. axleRear is negative, hence the plus sign: the Coach
  // has 4.4 - 2.8 = 1.6 in front and 4.4 - 3.5 = 0.9 behind.
  float noseLen = m.length * 0.5f - axleFront, tailLen = m.length * 0.5f + axleRear;
  // Makes a box from `bottom` up to the top of the lower body, centred at z. The minimum of 0.1
  // keeps its height positive even if a model's body were very shallow.
  auto slab = [&](float bottom, float z, float halfLength) {
    float h = std::max(0.1f, top - bottom);
    return VehicleTuning::Box{{0, bottom + h * 0.5f, z}, {m.width * 0.5f, h * 0.5f, halfLength}};
  };
  // Three slabs laid end to end, then the cabin. On the Hatchback the belly covers -1.225 to
  // 1.225, the nose goes on to 1.95 and the tail back to -1.95. The second vector of each box
  // holds half sizes.
  t.body = {slab(belly, (axleFront + axleRear) * 0.5f, (axleFront - axleRear) * 0.5f),
            slab(ends, axleFront + noseLen * 0.5f, noseLen * 0.5f),
            slab(ends, axleRear - tailLen * 0.5f, tailLen * 0.5f),
            {{0, top + m.cabinHeight * 0.5f, m.cabinZ},
             {m.cabinWidth * 0.5f, m.cabinHeight * 0.5f, m.cabinLength * 0.5f}}};
  // Low and slightly forward: the body leans in turns but never rolls over.
  t.centerOfMass = {0, m.clearance + m.bodyHeight * (m.bus ? 0.2f : 0.3f), 0.05f};
  t.inertiaScale = m.bus ? Vector3{1.6f, 1.2f, 2.2f} : Vector3{1.3f, 1.0f, 1.7f};
  // Drops whatever wheels a default VehicleTuning may hold, so the list ends up with exactly two
  // per axle of this model.
  t.wheels.clear();
  for (int axle = 0; axle < m.axles; ++axle)
    for (int side = 0; side < 2; ++side)
      t.wheels.push_back({{(side == 0 ? -0.5f : 0.5f) * m.track, m.wheelRadius, WheelZ(m, axle)},
                          m.wheelRadius,
                          axle == 0,
                          true});
  t.suspensionRest = m.bus ? 0.34f : 0.28f;
  t.suspensionStiffness = m.bus ? 32.0f : 40.0f;
  t.tyreGrip = m.grip;
  t.steerGrip = m.steerGrip;
  t.accelerationFactor = m.accelerationFactor;
  t.engineTorque = m.torque;
  t.topSpeed = m.topSpeed;
  t.gearCount = m.bus ? 6 : 5;
  t.maxSteerAngle = m.bus ? 30.0f : 34.0f;
  t.steerSpeed = m.bus ? 3.0f : 4.0f;
  t.brakeDeceleration = m.bus ? 12.0f : 15.0f;
  // Cars move the camera back by half of their length beyond 4 m: 6.45 for the Hatchback, 7.05 for
  // the Pickup. Buses share one distance.
  t.cameraDistance = m.bus ? 11.0f : 6.5f + (m.length - 4.0f) * 0.5f;
  t.cameraHeight = m.bus ? 4.2f : 2.3f;
  return t;
}

// Creates the root, the physics if wanted, then the visible parts. The physics has to come first
// because BuildWheels and AddBrakeLights add their objects to the component's lists.
GameObject& BuildVehicle(int index, Transform* parent, bool drivable) {
  if (index < 0 || index >= kVehicleCount) {
    engine::Log::Warning("vehicle index ", index, " is out of range; building vehicle 0");
    // Falls back to 0 instead of clamping, so 12 builds the Hatchback although VehicleName(12)
    // returns the last model's name.
    index = 0;
  }
  const Model& m = kModels[size_t(index)];
  // Uses the corrected index, and the fixed "0" gives two digits only while there are at most ten
  // vehicles.
  GameObject& root = engine::CreateGameObject("Vehicle_0" + std::to_string(index), parent);
  engine::VehiclePhysics* vp = nullptr;
  if (drivable) {
    root.tag = "Player";
    VehicleTuning tuning = TuningFor(index);
    auto* rb = root.AddComponent<engine::Rigidbody>();
    rb->SetKinematic(true);
    for (const auto& box : tuning.body) {
      auto* c = root.AddComponent<engine::BoxCollider>();
      c->SetCenter(box.center);
      // The tuning holds half sizes and the collider is given full ones. All colliders sit on the
      // root; the visible parts carry none.
      c->SetSize(box.halfExtents * 2.0f);
      c->friction = 0.4f;
    }
    vp = root.AddComponent<engine::VehiclePhysics>(tuning);
    vp->driverInput = player_input_map::Source(vp);
  }
  BuildBody(m, root.transform());
  BuildWheels(m, root.transform(), vp);
  AddBrakeLights(m, root.transform(), vp);
  return root;
}

// Captures both values by copy, so the prefab can outlive this call. Each use builds a new
// vehicle, and a bad index is reported only then, not here.
engine::Prefab VehiclePrefab(int index, bool drivable) {
  return [index, drivable](Transform* parent) -> GameObject& {
    return BuildVehicle(index, parent, drivable);
  };
}

}  // namespace scenes::vehicles
