/*
 * Exercises colliders, rigidbodies and physics queries through game objects in a test world that
 * runs the physics system. Helpers build a static ground, dynamic crates and trigger zones, and a
 * logging component records the contact calls its object receives. Advancing the world runs the
 * physics steps, after which the tests read transforms, velocities and logs. Expected resting
 * heights follow from the half heights of the shapes, with a few centimetres of tolerance for
 * settled contacts.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/physics.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Remembers every contact call its object receives, by the other object's tag.
class ContactLog : public Component {
 public:
  // One entry per call, in the order of the calls, so comparing a whole vector catches repeats and
  // wrong order too.
  std::vector<std::string> triggers, exits, collisions;
  std::vector<Vector3> impacts;
  bool destroyOtherOnTrigger = false;
  void OnTriggerEnter(Collider& other) override {
    // The tag is copied before the other object may be destroyed, so the log does not depend on
    // that object afterwards.
    triggers.push_back(other.gameObject().tag);
    if (destroyOtherOnTrigger) Destroy(&other.gameObject());
  }
  void OnTriggerExit(Collider& other) override { exits.push_back(other.gameObject().tag); }
  void OnCollisionEnter(Collision& c) override {
    collisions.push_back(c.gameObject->tag);
    impacts.push_back(c.relativeVelocity);
  }
};

class PhysicsComponents : public WorldTest {
 protected:
  void SetUp() override { tw.world().AddSystem<PhysicsSystem>(); }

  // y is the height of the top face: the box is 1 high and its centre sits 0.5 lower, so
  // Ground(-20) can be stood on at exactly -20.
  GameObject& Ground(float y = 0) {
    GameObject& g = CreateGameObject("Ground");
    g.tag = "Ground";
    g.transform().SetPosition({0, y - 0.5f, 0});
    g.AddComponent<BoxCollider>()->SetSize({100, 1, 100});
    return g;
  }
  // The collider keeps its default size. The tests count on a cube of 1 m, whose centre rests 0.5
  // above the surface it stands on.
  GameObject& Crate(Vector3 at, std::string tag = "Crate") {
    GameObject& c = CreateGameObject("Crate");
    c.tag = std::move(tag);
    c.transform().SetPosition(at);
    c.AddComponent<BoxCollider>();
    c.AddComponent<Rigidbody>();
    return c;
  }
  // Has no Rigidbody, so the volume stays where it is put. The size is the full extent: a depth of
  // 2 at z = 6 covers 5 to 7.
  GameObject& Zone(Vector3 at, Vector3 size, std::string tag) {
    GameObject& z = CreateGameObject("Zone");
    z.tag = std::move(tag);
    z.transform().SetPosition(at);
    auto* box = z.AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(true);
    return z;
  }
};

}  // namespace

TEST_F(PhysicsComponents, RigidbodyFallsAndRestsOnAStaticCollider) {
  Ground();
  GameObject& crate = Crate({0, 4, 0});
  // A turn about the vertical keeps the bottom face level, so the crate lands flat and should
  // still show 45 degrees at rest.
  crate.transform().SetRotation(Quaternion::Euler(0, 45, 0));
  tw.Advance(3.0f);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(crate.transform().eulerAngles().y, 45.0f, 1.0f);
  EXPECT_LT(crate.GetComponent<Rigidbody>()->velocity().Magnitude(), 0.05f);
}

TEST_F(PhysicsComponents, NoStepRunsWhileTheClockScaleIsZero) {
  GameObject& crate = Crate({0, 4, 0});
  Time::timeScale = 0;
  tw.Advance(1.0f);
  EXPECT_FLOAT_EQ(crate.transform().position().y, 4.0f);
  EXPECT_EQ(PhysicsSystem::Get()->StepCount(), 0);
  Time::timeScale = 1;
  tw.Advance(0.5f);
  // Half a second of free fall covers about 0.5 * 9.81 * 0.25 = 1.2 m, which puts the crate near
  // 2.8.
  EXPECT_LT(crate.transform().position().y, 3.0f);
  // 30 steps are half a second at 60 per second. The paused second adds none, so lost time is not
  // caught up later.
  EXPECT_EQ(PhysicsSystem::Get()->StepCount(), 30);
}

TEST_F(PhysicsComponents, TriggerEnterReachesBothObjectsOnceWithTheOtherTag) {
  Ground();
  GameObject& zone = Zone({0, 1, 6}, {4, 2, 2}, "Finish");
  GameObject& car = Crate({0, 0.5f, 0}, "Player");
  auto* carLog = car.AddComponent<ContactLog>();
  auto* zoneLog = zone.AddComponent<ContactLog>();
  // The zone covers z 5 to 7 and the car reaches 0.5 either side of its centre, so it enters at
  // about 4.5 and is out at about 7.5. The speed has to carry it that far against friction.
  car.GetComponent<Rigidbody>()->SetVelocity({0, 0, 14});
  tw.Advance(3.0f);
  EXPECT_GT(car.transform().position().z, 8.0f);  // went through: a trigger pushes nothing
  EXPECT_EQ(carLog->triggers, std::vector<std::string>{"Finish"});
  EXPECT_EQ(zoneLog->triggers, std::vector<std::string>{"Player"});
  EXPECT_EQ(carLog->exits, std::vector<std::string>{"Finish"});  // and out the far side
  EXPECT_EQ(zoneLog->exits, std::vector<std::string>{"Player"});
}

TEST_F(PhysicsComponents, CollisionBeginReachesBothSidesOncePerPair) {
  Ground();
  GameObject& wall = CreateGameObject("Wall");
  wall.tag = "gameover";
  wall.transform().SetPosition({0, 1, 5});
  wall.AddComponent<BoxCollider>()->SetSize({6, 2, 0.5f});
  auto* wallLog = wall.AddComponent<ContactLog>();
  GameObject& crate = Crate({0, 0.5f, 0}, "Player");
  auto* log = crate.AddComponent<ContactLog>();
  // Gives the crate time to touch the ground before it is sent at the wall, which fixes the order
  // of the two logged tags.
  tw.Advance(0.5f);
  crate.GetComponent<Rigidbody>()->SetVelocity({0, 0, 9});
  tw.Advance(2.0f);
  EXPECT_EQ(log->collisions, (std::vector<std::string>{"Ground", "gameover"}));
  EXPECT_EQ(wallLog->collisions, std::vector<std::string>{"Player"});
  ASSERT_EQ(wallLog->impacts.size(), 1u);
  // The crate slides 4.25 m before it meets the wall, so the bound of 3 leaves room for the speed
  // that friction takes from the initial 9.
  EXPECT_GT(wallLog->impacts[0].z, 3.0f);  // the crate came at the wall along +Z
}

TEST_F(PhysicsComponents, KinematicBodyHoldsStillUntilSwitchedToSimulated) {
  Ground();
  GameObject& crate = Crate({0, 3, 0});
  auto* rb = crate.GetComponent<Rigidbody>();
  rb->SetKinematic(true);
  tw.Advance(1.0f);
  EXPECT_FLOAT_EQ(crate.transform().position().y, 3.0f);
  // Placed by code while kinematic (as a spawn point does), then released.
  crate.transform().SetPosition({5, 2, 5});
  // Lets a frame pass with the new position while the body is still kinematic, so that the fall
  // starts from there and not from the old place.
  tw.Frames(1);
  rb->SetKinematic(false);
  tw.Advance(2.0f);
  EXPECT_NEAR(crate.transform().position().x, 5.0f, 0.01f);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsComponents, MovedKinematicBodyPushesAndTriggers) {
  Ground();
  GameObject& zone = Zone({0, 1, 0}, {2, 2, 2}, "checkpoint");
  auto* zoneLog = zone.AddComponent<ContactLog>();
  GameObject& pusher = Crate({-6, 0.5f, 0}, "Pusher");
  pusher.GetComponent<Rigidbody>()->SetKinematic(true);
  GameObject& crate = Crate({3, 0.5f, 0});
  // 180 moves of 0.05 carry the pusher 9 m, from x = -6 to 3. It crosses the zone on the way and
  // meets the crate's near face, at 2.5, when its centre is at 2; the last metre pushes the crate.
  for (int i = 0; i < 180; ++i) {
    pusher.transform().Translate({0.05f, 0, 0}, Space::World);
    tw.Frames(1);
  }
  EXPECT_EQ(zoneLog->triggers, std::vector<std::string>{"Pusher"});
  EXPECT_GT(crate.transform().position().x, 3.4f);
}

TEST_F(PhysicsComponents, InactiveOrDestroyedCollidersTakeNoPart) {
  GameObject& ground = Ground();
  GameObject& crate = Crate({0, 2, 0});
  tw.Advance(1.0f);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
  // The crate is at rest by now. Taking its support away has to set it moving again, or it would
  // hang in the air.
  ground.SetActive(false);
  tw.Advance(0.5f);
  EXPECT_LT(crate.transform().position().y, 0.0f);
  ground.SetActive(true);
  Destroy(&ground);
  // The new ground shares the name of the destroyed one, so the lookup at the end also shows that
  // the old object is no longer found.
  GameObject& low = Ground(-20);
  tw.Advance(3.0f);
  EXPECT_NEAR(crate.transform().position().y, -19.5f, 0.05f);
  EXPECT_EQ(&low, GameObject::Find("Ground"));
}

TEST_F(PhysicsComponents, DestroyingTheOtherObjectInsideTheCallIsSafe) {
  Ground();
  GameObject& zone = Zone({0, 1, 0}, {6, 2, 6}, "Gift");
  zone.AddComponent<ContactLog>()->destroyOtherOnTrigger = true;
  // The crates start at different heights, so they enter the zone at different moments, after
  // about 0.3 s and 0.7 s of falling.
  GameObject& a = Crate({0, 3, 0}, "A");
  GameObject& b = Crate({0.2f, 5, 0}, "B");
  auto* bLog = b.AddComponent<ContactLog>();
  // These references test false once their object is destroyed; the plain references a and b must
  // not be used after the world has advanced.
  Ref<GameObject> ra(&a), rb(&b);
  tw.Advance(1.5f);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb);
  (void)bLog;
}

TEST_F(PhysicsComponents, ChildCollidersJoinTheirRigidbodyAndScaleApplies) {
  Ground();
  GameObject& body = CreateGameObject("Body");
  body.transform().SetPosition({0, 3, 0});
  // The parent has a body but no collider, and the child has a collider but no body. The child's
  // box must act as the parent's shape for the pair to land.
  body.AddComponent<Rigidbody>()->SetMass(10);
  GameObject& part = CreateGameObject("Part", &body.transform());
  part.transform().SetLocalPosition({0, -1, 0});
  part.transform().SetLocalScale({2, 0.5f, 2});
  part.AddComponent<BoxCollider>();  // 2 x 0.5 x 2 under the origin
  tw.Advance(3.0f);
  // Rests on the part: origin 1 m above the part's centre, the part 0.25 m half height.
  EXPECT_NEAR(body.transform().position().y, 1.25f, 0.04f);
  EXPECT_NEAR(part.transform().position().y, 0.25f, 0.04f);
}

TEST_F(PhysicsComponents, MeshColliderAndSphereAndRaycast) {
  GameObject& floor = CreateGameObject("Floor");
  floor.tag = "Road";
  // The two triangles share the edge between vertices 0 and 2 and are wound the same way, so both
  // face the same side.
  floor.AddComponent<MeshCollider>()->SetMesh(
      {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
  GameObject& ball = CreateGameObject("Ball");
  ball.transform().SetPosition({1, 3, 1});
  ball.AddComponent<SphereCollider>()->SetRadius(0.25f);
  ball.AddComponent<Rigidbody>();
  tw.Advance(2.0f);
  EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.03f);
  RaycastHit hit;
  // Cast well away from the ball at (1, 1), so that only the floor can be hit.
  ASSERT_TRUE(Physics::Raycast({-5, 5, -5}, {0, -1, 0}, hit, 10));
  EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
  ASSERT_NE(hit.collider, nullptr);
  EXPECT_EQ(hit.collider->gameObject().tag, "Road");
  EXPECT_FALSE(Physics::Raycast({-5, 5, -5}, {0, 1, 0}, hit, 10));
}

// A swept sphere stops where its surface meets a solid, passes trigger volumes, and leaves
// out the body it was told to (a camera's own vehicle); so does a ray.
TEST_F(PhysicsComponents, SphereAndRayCastsStopAtSolidsAndSkipTriggersAndTheIgnoredBody) {
  Ground();
  GameObject& wall = CreateGameObject("Wall");
  wall.transform().SetPosition({0, 2, 10.5f});
  wall.AddComponent<BoxCollider>()->SetSize({10, 4, 1});  // its near face at z = 10
  Zone({0, 2, 5}, {10, 4, 1}, "Finish");
  GameObject& crate = Crate({0, 2, 2});
  // Kinematic keeps the crate in the path of the casts. No time is advanced in this test, so the
  // queries have to see objects that were only just created.
  crate.GetComponent<Rigidbody>()->SetKinematic(true);
  Rigidbody* crateBody = crate.GetComponent<Rigidbody>();

  // The distance is how far the sphere's centre travels: the near face minus the radius. The
  // crate's face at 1.5 gives 1.0 for a radius of 0.5, and the wall's at 10 gives 9.5, or 9.0 for
  // a radius of 1.
  struct Case {
    const char* what;
    float radius;
    Rigidbody* ignore;
    float distance;  // negative: no hit
  };
  const Case cases[] = {
      {"the crate comes first", 0.5f, nullptr, 1.0f},
      {"past the ignored crate and the trigger, to the wall", 0.5f, crateBody, 9.5f},
      {"a bigger sphere stops sooner", 1.0f, crateBody, 9.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 2, 0}, c.radius, {0, 0, 1}, hit, 20, c.ignore));
    EXPECT_NEAR(hit.distance, c.distance, 0.08f);
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_EQ(&hit.collider->gameObject(), c.ignore ? &wall : &crate);
    // The normal points out of the surface that was hit, back against the direction of the cast.
    EXPECT_NEAR(hit.normal.z, -1.0f, 0.05f);
  }
  RaycastHit hit;
  // The sphere would touch the wall after 9.5 m, but may travel only 8.
  EXPECT_FALSE(Physics::SphereCast({0, 2, 0}, 0.5f, {0, 0, 1}, hit, 8, crateBody))
      << "the wall is out of reach";
  // A plain ray leaves out the same body.
  ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, hit, 20));
  EXPECT_EQ(&hit.collider->gameObject(), &crate);
  ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, hit, 20, crateBody));
  EXPECT_EQ(&hit.collider->gameObject(), &wall);
  EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);
  EXPECT_FALSE(Physics::SphereCast({0, 2, 0}, 0.5f, {0, 1, 0}, hit, 20)) << "open sky";
}
