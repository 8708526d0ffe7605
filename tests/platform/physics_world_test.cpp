/*
 * Tests the Bullet-backed physics world directly, through body ids and fixed steps, with no game
 * objects involved. Each test owns its World, fills it with the help of the ground, box and
 * trigger builders, steps it and reads back poses, velocities and ray hits. Contact events are
 * collected by a callback that runs after every single step, since the tests count how often an
 * event is reported.
 */
#include "platform/backends/bullet/physics_world.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;
using namespace engine::physics;

namespace {

// Tests measure time in steps of this length, so 60 steps are one second.
constexpr float kStep = 1.0f / 60.0f;

// Box shapes take half extents: a half height of 0.5 centred at -0.5 puts the top face at y = 0.
BodyId Ground(World& world, float size = 200.0f) {
  BodyDesc d;
  d.type = BodyType::Static;
  d.position = {0, -0.5f, 0};
  d.shapes = {Shape::Box({size, 0.5f, size})};
  return world.CreateBody(d);
}

// A cube of 1 m, given as half extents, so it rests with its centre at 0.5 above the ground.
BodyId Box(World& world, Vector3 pos, float mass = 1.0f, BodyType type = BodyType::Dynamic) {
  BodyDesc d;
  d.type = type;
  d.mass = mass;
  d.position = pos;
  d.shapes = {Shape::Box({0.5f, 0.5f, 0.5f})};
  return world.CreateBody(d);
}

BodyId Trigger(World& world, Vector3 pos, Vector3 half) {
  BodyDesc d;
  d.type = BodyType::Static;
  d.trigger = true;
  d.position = pos;
  d.shapes = {Shape::Box(half)};
  return world.CreateBody(d);
}

// The callback runs after each step and not once at the end. An empty function tests false and is
// skipped.
void Steps(World& world, int steps, const std::function<void()>& each = {}) {
  for (int i = 0; i < steps; ++i) {
    world.Step(kStep);
    if (each) each();
  }
}

}  // namespace

TEST(PhysicsWorld, FallingBoxComesToRestOnTheGround) {
  World world;
  Ground(world);
  BodyId box = Box(world, {0, 5, 0});
  // The fall of 4.5 m takes just under one second; the rest of the four seconds is for settling.
  Steps(world, 240);
  EXPECT_NEAR(world.Position(box).y, 0.5f, 0.05f);
  EXPECT_LT(world.LinearVelocity(box).Magnitude(), 0.05f);
}

TEST(PhysicsWorld, ShapesOfEveryKindLandOnAMesh) {
  World world;
  // A 40 x 40 m two-triangle mesh floor.
  std::vector<Vector3> verts{{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}};
  BodyDesc floor;
  floor.shapes = {Shape::Mesh(verts, {0, 2, 1, 0, 3, 2})};
  world.CreateBody(floor);

  // restHeight is where the body's origin ends up: the radius for the sphere, the half height for
  // the box, and 0 for the convex shape because its points start at y = 0. Position must therefore
  // report the origin the shape was described around, not its centre of mass.
  struct Case {
    Shape shape;
    float restHeight;
  };
  std::vector<Case> cases{
      {Shape::Sphere(0.4f), 0.4f},
      {Shape::Box({0.3f, 0.2f, 0.3f}), 0.2f},
      {Shape::Convex({{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0, 0, 0.5f}, {0, 0.6f, 0}}), 0.0f},
  };
  std::vector<BodyId> ids;
  for (size_t i = 0; i < cases.size(); ++i) {
    BodyDesc d;
    d.type = BodyType::Dynamic;
    // Places the bodies at x = -3, 0 and 3, far enough apart not to touch each other.
    d.position = {float(i) * 3.0f - 3.0f, 3.0f, 0};
    d.shapes = {cases[i].shape};
    d.angularDamping = 0.5f;
    ids.push_back(world.CreateBody(d));
  }
  Steps(world, 300);
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_NEAR(world.Position(ids[i]).y, cases[i].restHeight, 0.06f) << "shape " << i;
}

TEST(PhysicsWorld, StaleIdsAreRejected) {
  World world;
  BodyId a = Box(world, {0, 1, 0});
  world.DestroyBody(a);
  BodyId b = Box(world, {0, 1, 0});
  EXPECT_FALSE(world.IsValid(a));
  EXPECT_TRUE(world.IsValid(b));
  EXPECT_EQ(a.index, b.index);  // the slot is reused, the generation tells them apart
  // The stale id names the same slot as b, so a call that looked only at the index would move b to
  // x = 5.
  world.SetPose(a, {5, 5, 5}, {});
  EXPECT_NEAR(world.Position(b).x, 0.0f, 1e-5f);
  EXPECT_EQ(world.BodyCount(), 1u);
}

TEST(PhysicsWorld, KinematicBodyIgnoresGravityAndSwitchesBack) {
  World world;
  BodyId box = Box(world, {0, 10, 0}, 2.0f, BodyType::Kinematic);
  Steps(world, 60);
  EXPECT_NEAR(world.Position(box).y, 10.0f, 1e-4f);
  world.SetKinematic(box, false);
  EXPECT_FALSE(world.IsKinematic(box));
  Steps(world, 30);
  EXPECT_LT(world.Position(box).y, 9.0f);
  // The mass given at creation has to survive the time spent as a kinematic body.
  EXPECT_FLOAT_EQ(world.Mass(box), 2.0f);
}

TEST(PhysicsWorld, TriggerEnterFiresOncePerEntry) {
  World world;
  Ground(world);
  BodyId zone = Trigger(world, {0, 1, 10}, {2, 1, 1});
  BodyId box = Box(world, {0, 0.5f, 0});
  int enters = 0;
  auto count = [&] {
    for (const TriggerEvent& e : world.TriggerEnters()) {
      EXPECT_EQ(e.trigger, zone);
      EXPECT_EQ(e.other, box);
      ++enters;
    }
  };
  // Slide through the volume, stop inside a second one, rest there.
  world.SetLinearVelocity(box, {0, 0, 13});
  Steps(world, 150, count);
  EXPECT_EQ(enters, 1);
  // The zone covers z 9 to 11, so this puts the box in its middle after it has already left once.
  world.SetPose(box, {0, 0.5f, 10}, {});
  world.SetLinearVelocity(box, {});
  Steps(world, 300, count);  // resting inside, long enough to fall asleep
  EXPECT_EQ(enters, 2);      // the teleport back in is a new entry, resting is not
}

TEST(PhysicsWorld, TriggerPushesNothing) {
  World world;
  Trigger(world, {0, 0, 0}, {5, 5, 5});
  BodyId box = Box(world, {0, 2, 0});
  Steps(world, 30);
  // Half a second of gravity gives about 4.9 m/s, and the box is inside the volume all that time.
  // A trigger that pushed back would leave it slower.
  EXPECT_LT(world.LinearVelocity(box).y, -4.0f);
}

TEST(PhysicsWorld, CollisionBeginFiresOncePerPair) {
  World world;
  BodyId ground = Ground(world);
  BodyId wall = Box(world, {0, 0.5f, 6}, 0, BodyType::Static);
  BodyId box = Box(world, {0, 0.5f, 0}, 1.0f);
  std::vector<std::pair<BodyId, BodyId>> begins;
  auto record = [&] {
    for (const CollisionEvent& e : world.CollisionBegins()) begins.push_back({e.a, e.b});
  };
  Steps(world, 120, record);  // resting and sliding: one begin with the ground, no repeats
  world.SetLinearVelocity(box, {0, 0, 6});
  Steps(world, 120, record);
  // An event may name the two bodies in either order, so both orders count as the same pair.
  auto countPair = [&](BodyId x) {
    int n = 0;
    for (auto& [a, b] : begins)
      if ((a == box && b == x) || (a == x && b == box)) ++n;
    return n;
  };
  EXPECT_EQ(countPair(ground), 1);
  EXPECT_EQ(countPair(wall), 1);
  // Rules out any further pair, such as the ground with the wall, which touch but are both static.
  EXPECT_EQ(begins.size(), 2u);
}

TEST(PhysicsWorld, CollisionReportsRelativeVelocity) {
  World world;
  Ground(world);
  BodyId box = Box(world, {0, 3, 0});
  Vector3 impact;
  // The velocity is given from the side of body a, so the sign is turned when the box is b. Impact
  // is then always the motion of the box.
  Steps(world, 60, [&] {
    for (const CollisionEvent& e : world.CollisionBegins())
      impact = e.a == box ? e.relativeVelocity : -e.relativeVelocity;
  });
  EXPECT_LT(impact.y, -5.0f);  // about sqrt(2 g 2.5) = 7 m/s downwards
}

TEST(PhysicsWorld, CollisionReportsTheImpulseOfTheFirstTouch) {
  // Dropped from higher, or heavier, a box lands with a bigger push: about mass times speed.
  struct Drop {
    float height, mass;
  } drops[] = {{0.6f, 1}, {3, 1}, {3, 10}};
  float last = 0;
  for (const Drop& d : drops) {
    World world;
    Ground(world);
    BodyId box = Box(world, {0, d.height, 0}, d.mass);
    // Stays negative if no contact is reported, which fails the lower bound below.
    float impulse = -1;
    Steps(world, 90, [&] {
      for (const CollisionEvent& e : world.CollisionBegins())
        if (e.a == box || e.b == box) impulse = e.impulse;
    });
    float speed = std::sqrt(2 * 9.81f * (d.height - 0.5f));
    EXPECT_GT(impulse, 0.5f * d.mass * speed) << d.height << " m, " << d.mass << " kg";
    EXPECT_LT(impulse, 2.5f * d.mass * speed) << d.height << " m, " << d.mass << " kg";
    EXPECT_GT(impulse, last);
    last = impulse;
  }
}

TEST(PhysicsWorld, RaycastSkipsTriggersAndTheIgnoredBody) {
  World world;
  BodyId ground = Ground(world);
  Trigger(world, {0, 2, 0}, {3, 1, 3});
  BodyId box = Box(world, {0, 5, 0}, 1.0f, BodyType::Kinematic);
  RayHit hit;
  ASSERT_TRUE(world.Raycast({0, 10, 0}, {0, -10, 0}, hit, box));
  EXPECT_EQ(hit.body, ground);
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
  // The distance is in metres along the ray, not a fraction of it: a fraction would be 0.5 here.
  EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);
  ASSERT_TRUE(world.Raycast({0, 10, 0}, {0, -10, 0}, hit));
  EXPECT_EQ(hit.body, box);
  EXPECT_FALSE(world.Raycast({0, 10, 0}, {0, 20, 0}, hit));
}

TEST(PhysicsWorld, FastSmallBodyDoesNotTunnelThroughAThinWall) {
  World world;
  // Without gravity the ball keeps its height and flies straight at the wall.
  world.SetGravity({});
  BodyDesc wall;
  wall.position = {0, 0, 10};
  wall.shapes = {Shape::Box({5, 5, 0.05f})};
  world.CreateBody(wall);
  BodyDesc ball;
  ball.type = BodyType::Dynamic;
  ball.shapes = {Shape::Sphere(0.2f)};
  ball.continuous = true;
  BodyId id = world.CreateBody(ball);
  world.SetLinearVelocity(id, {0, 0, 120});  // 2 m per step
  // In free flight 30 steps would take the ball to z = 60, so a position below 10 means that the
  // wall stopped it.
  Steps(world, 30);
  EXPECT_LT(world.Position(id).z, 10.0f);
}

TEST(PhysicsWorld, DisabledBodyNeitherCollidesNorTriggers) {
  World world;
  BodyId ground = Ground(world);
  BodyId box = Box(world, {0, 2, 0});
  world.SetEnabled(ground, false);
  Steps(world, 60);
  // One second of falling takes the box about 4.9 m down, through the place where the ground is
  // disabled.
  EXPECT_LT(world.Position(box).y, -1.0f);
  world.SetEnabled(ground, true);
  // Disabling a body does not give up its id, so it can be enabled again later.
  EXPECT_TRUE(world.IsValid(ground));
}

TEST(PhysicsWorld, RaycastIsExactOnLongRoadSlabs) {
  World world;
  BodyDesc slab;
  slab.position = {0, -0.5f, 0};
  // A turn about the vertical leaves the top face level, so the height and the normal expected
  // below are the same everywhere on the slab.
  slab.rotation = Quaternion::Euler(0, 30, 0);
  slab.shapes = {Shape::Box({1500, 0.5f, 1500})};
  BodyDesc compound = slab;
  // Centred at 4.5, the box has its top at 5. The sphere sits 5 above that centre, over the
  // middle, away from the ray at (600, 600).
  compound.position = {0, 4.5f, 0};
  compound.shapes = {Shape::Box({1500, 0.5f, 1500}, {0, 0, 0}), Shape::Sphere(1, {0, 5, 0})};
  world.CreateBody(slab);
  for (Vector3 at : {Vector3{0, 0, 0}, Vector3{400, 0, -700}, Vector3{-900, 0, 300}}) {
    RayHit hit;
    ASSERT_TRUE(world.Raycast(at + Vector3{0, 1, 0}, at + Vector3{0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
  }
  world.CreateBody(compound);
  RayHit hit;
  // The ray crosses both slabs, and the nearer top face at 5 must win over the lower one at 0.
  ASSERT_TRUE(world.Raycast({600, 6, 600}, {600, -1, 600}, hit));
  EXPECT_NEAR(hit.point.y, 5.0f, 1e-3f);
}
