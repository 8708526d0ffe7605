/*
 * Feeds keys, gamepad buttons and stick values into the global input state and checks what
 * player_input_map makes of them: pedals, steering, handbrake, nitro and reset. A test queues its
 * input, calls Input::BeginFrame to bring it into the current frame, and then reads the map. Table
 * cases do this through ReadWith, which clears the input first, while the others queue by hand and
 * rely on the fixture's clean start. The steering ramp is stepped in units of 1/60 s, directly or
 * through a Source. One test lets the physics run, to show that the same keys reach a real
 * vehicle.
 */
#include "driving/player_input_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "driving/key_bindings.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "scenes/vehicles/vehicle_models.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Input is global: every case starts and ends with nothing held.
class PlayerInputMap : public testing_support::WorldTest {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override {
    // The connection is undone as well as the held input, so a test that plugs in a pad cannot
    // leave it to the next one.
    Input::SetGamepadConnected(false);
    Input::Reset();
  }
};

// Each field has a default, so a row names only what it holds: {{K::W}} is one key with no pad, no
// buttons and no axes.
struct Held {
  std::vector<KeyCode> keys{};
  bool pad = false;
  std::vector<GamepadButton> buttons{};
  std::vector<std::pair<GamepadAxis, float>> axes{};
};

// The expected values stand in the order throttle, brake, steer, handbrake. A row with three
// numbers leaves the handbrake at its default.
struct MapCase {
  const char* what;
  Held held;
  VehicleInput expected;
};

// Starts from cleared input on each call, so calls in one test don't add up. The frame it begins
// stays current afterwards, which lets a caller ask NitroPressed about the same input.
VehicleInput ReadWith(const Held& held) {
  Input::Reset();
  // Set on every call, so a row without a pad also undoes the connection made for the row before.
  Input::SetGamepadConnected(held.pad);
  for (KeyCode k : held.keys) Input::QueueKey(k, true);
  for (GamepadButton b : held.buttons) Input::QueueGamepadButton(b, true);
  for (auto [axis, value] : held.axes) Input::QueueGamepadAxis(axis, value);
  Input::BeginFrame(1.0f / 60);
  return player_input_map::Read();
}

}  // namespace

TEST_F(PlayerInputMap, KeysAndGamepadGiveThePedalsAndSteering) {
  using K = KeyCode;
  using B = GamepadButton;
  using A = GamepadAxis;
  // Steering is a plain sum with no clamp in the map: A and D give -1 + 1 = 0, while D with the
  // stick fully right gives 1 + 1 = 2.
  const MapCase cases[] = {
      {"nothing", {}, {0, 0, 0}},
      {"W", {{K::W}}, {1, 0, 0}},
      {"Up", {{K::Up}}, {1, 0, 0}},
      {"S", {{K::S}}, {0, 1, 0}},
      {"Down", {{K::Down}}, {0, 1, 0}},
      {"A", {{K::A}}, {0, 0, -1}},
      {"Left", {{K::Left}}, {0, 0, -1}},
      {"D", {{K::D}}, {0, 0, 1}},
      {"Right", {{K::Right}}, {0, 0, 1}},
      {"A and D cancel", {{K::A, K::D}}, {0, 0, 0}},
      {"Space is not a pedal", {{K::Space}}, {0, 0, 0}},
      {"right trigger", {{}, true, {}, {{A::RightTrigger, 1}}}, {1, 0, 0}},
      {"left trigger", {{}, true, {}, {{A::LeftTrigger, 1}}}, {0, 1, 0}},
      {"A button", {{}, true, {B::South}}, {1, 0, 0}},
      {"X button", {{}, true, {B::West}}, {0, 1, 0}},
      {"B button", {{}, true, {B::East}}, {0, 0, 0, true}},
      {"left stick", {{}, true, {}, {{A::LeftX, -1}}}, {0, 0, -1}},
      {"keys and stick add up", {{K::D}, true, {}, {{A::LeftX, 1}}}, {0, 0, 2}},
      {"no pad: its buttons do nothing", {{}, false, {B::South, B::East}}, {0, 0, 0}},
  };
  for (const MapCase& c : cases) {
    // The rows share the same expectation lines, so the trace is what tells which row failed.
    SCOPED_TRACE(c.what);
    VehicleInput in = ReadWith(c.held);
    EXPECT_FLOAT_EQ(in.throttle, c.expected.throttle);
    EXPECT_FLOAT_EQ(in.brake, c.expected.brake);
    EXPECT_FLOAT_EQ(in.steer, c.expected.steer);
    EXPECT_EQ(in.handbrake, c.expected.handbrake);
  }
}

TEST_F(PlayerInputMap, SpaceIsTheNitroKey) {
  Input::QueueKey(KeyCode::Space, true);
  Input::BeginFrame(1.0f / 60);
  EXPECT_TRUE(player_input_map::NitroPressed());
  EXPECT_FALSE(player_input_map::NitroReleased());
  // Nothing new is queued, so the key is still down but its press belongs to the frame before.
  Input::BeginFrame(1.0f / 60);
  EXPECT_FALSE(player_input_map::NitroPressed());  // held is not pressed again
  Input::QueueKey(KeyCode::Space, false);
  Input::BeginFrame(1.0f / 60);
  EXPECT_TRUE(player_input_map::NitroReleased());
}

TEST_F(PlayerInputMap, ThePadsRightShoulderIsNitroWhileAPadIsThere) {
  Input::SetGamepadConnected(true);
  Input::QueueGamepadButton(GamepadButton::RightShoulder, true);
  Input::BeginFrame(1.0f / 60);
  EXPECT_TRUE(player_input_map::NitroPressed());
  Input::BeginFrame(1.0f / 60);
  EXPECT_FALSE(player_input_map::NitroPressed());
  Input::QueueGamepadButton(GamepadButton::RightShoulder, false);
  Input::BeginFrame(1.0f / 60);
  EXPECT_TRUE(player_input_map::NitroReleased());

  // The shoulder was released above, so this press would count as a new one if a pad were there.
  // Only the missing pad can keep NitroPressed false.
  Input::SetGamepadConnected(false);
  Input::QueueGamepadButton(GamepadButton::RightShoulder, true);
  Input::BeginFrame(1.0f / 60);
  EXPECT_FALSE(player_input_map::NitroPressed()) << "no pad: its buttons do nothing";
}

// The game's vehicles come with the map: W and D on the keyboard drive vehicle 0 and turn it.
TEST_F(PlayerInputMap, KeyboardDrivesTheGamesVehicleWhenNothingOverridesIt) {
  tw.world().AddSystem<PhysicsSystem>();
  GameObject& road = CreateGameObject("Road");
  // A box 1 high centred at y -0.5 has its top at y 0. Being 1000 long and centred at z 400, it
  // runs from z -100 to 900.
  road.transform().SetPosition({0, -0.5f, 400});
  road.AddComponent<BoxCollider>()->SetSize({60, 1, 1000});
  GameObject& car = scenes::vehicles::BuildVehicle(0);
  // Forces don't move a kinematic body, so with the flag left on the throttle would have no
  // effect.
  car.GetComponent<Rigidbody>()->SetKinematic(false);  // built parked
  auto* vp = car.GetComponent<VehiclePhysics>();
  ASSERT_NE(vp, nullptr);
  Input::QueueKey(KeyCode::W, true);
  Input::QueueKey(KeyCode::D, true);
  // One frame is enough for the whole drive: no release is queued, so W and D stay held while the
  // world advances.
  Input::BeginFrame(1.0f / 60);
  tw.Advance(2.0f);
  EXPECT_GT(vp->speed(), 30.0f);
  EXPECT_GT(vp->lastInput().steer, 0.9f);
  EXPECT_GT(car.transform().position().x, 0.5f);  // turned right
  // W is still held here, so a throttle of 0 shows that the override replaces the keys and is not
  // added to them.
  vp->SetInputOverride({0, 1, 0});
  tw.Frames(1);
  EXPECT_FLOAT_EQ(vp->lastInput().throttle, 0.0f);
}

namespace {

// Physics steps of 1/60 s the key steering takes from `from` to within 1e-4 of `to`.
int StepsTo(float from, float target, float to, float kmh) {
  float s = from;
  // Gives up after 600 steps, which is 10 s. The -1 then falls below every `fewest` in the table,
  // so a ramp that never arrives fails its case.
  for (int n = 1; n <= 600; ++n) {
    // The result is fed back in as the next start. `target` is the direction the keys ask for and
    // `to` is where the ramp should end, and the two differ at speed: 1 against 0.55 at 120 km/h.
    s = player_input_map::RampKeySteer(s, target, kmh, 1.0f / 60);
    if (std::fabs(s - to) < 1e-4f) return n;
  }
  return -1;
}

}  // namespace

// Keys ramp the steering in (a third of a second to full lock at walking pace) and back out
// twice as fast; at speed they turn in more slowly and not as far.
TEST_F(PlayerInputMap, KeySteeringRampsInAndOutAndEasesAtSpeed) {
  struct Case {
    const char* what;
    float from, target, kmh, reaches;
    int fewest, most;
  };
  // A third of a second is 20 steps, and a step either way is allowed for rounding. Crossing from
  // 1 to -1 takes about 10 steps out and 20 in, so 30. At 120 km/h, 0.55 would take 11 steps at
  // the standing rate, so a count near 21 proves the slower ramp.
  const Case cases[] = {
      {"to full lock, standing", 0, 1, 0, 1, 19, 21},
      {"to full lock leftwards", 0, -1, 10, -1, 19, 21},
      {"back to the centre", 1, 0, 0, 0, 9, 11},
      {"across to the other side", 1, -1, 0, -1, 25, 35},
      {"at 120 km/h: 0.55 of the lock, slower", 0, 1, 120, 0.55f, 20, 22},
      {"faster still: no less than that", 0, 1, 250, 0.55f, 20, 22},
      {"reversing at speed counts as speed", 0, 1, -120, 0.55f, 20, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int n = StepsTo(c.from, c.target, c.reaches, c.kmh);
    EXPECT_GE(n, c.fewest);
    EXPECT_LE(n, c.most);
  }
  // Mid-way speeds lie between.
  float at75 = 0;
  // 120 steps are two seconds, long enough for the ramp to settle, so the bounds test the limit at
  // 75 km/h and not a point on the way to it.
  for (int i = 0; i < 120; ++i) at75 = player_input_map::RampKeySteer(at75, 1, 75, 1.0f / 60);
  EXPECT_GT(at75, 0.6f);
  EXPECT_LT(at75, 0.9f);
}

// What the vehicles drive with: the keys ramped, a stick as it is held, both added.
TEST_F(PlayerInputMap, TheVehiclesSourceRampsTheKeysAndPassesTheStick) {
  // The source carries its ramp from call to call, and each call moves it on by one step of 1/60
  // s. How often it is called therefore matters, even with unchanged input.
  engine::VehicleInputSource source = player_input_map::Source(nullptr);
  Input::QueueKey(KeyCode::D, true);
  Input::BeginFrame(1.0f / 60);
  VehicleInput first = source();
  EXPECT_NEAR(first.steer, player_input_map::kKeySteerIn / 60, 1e-4f) << "no snap to full lock";
  EXPECT_FLOAT_EQ(player_input_map::Read().steer, 1.0f) << "the raw map is unchanged";
  // Half a second of calls, more than the third of a second that full lock needs.
  for (int i = 0; i < 30; ++i) source();
  EXPECT_FLOAT_EQ(source().steer, 1.0f);
  Input::QueueKey(KeyCode::D, false);
  Input::SetGamepadConnected(true);
  Input::QueueGamepadAxis(GamepadAxis::LeftX, -0.8f);
  Input::BeginFrame(1.0f / 60);
  float stick = player_input_map::Read().steer;  // the pad's dead zone shapes it
  EXPECT_LT(stick, -0.5f);
  VehicleInput released = source();
  // The keys have come back by one step only, while the stick counts in full at once. Both are in
  // the sum during the changeover.
  EXPECT_NEAR(released.steer, 1.0f - player_input_map::kKeySteerOut / 60 + stick, 1e-4f);
  for (int i = 0; i < 30; ++i) source();
  EXPECT_FLOAT_EQ(source().steer, stick) << "the keys let go; the stick as it is held";
  // Each source keeps its own ramp: a new one starts from the centre, the stick at once.
  EXPECT_FLOAT_EQ(player_input_map::Source(nullptr)().steer, stick);
}

TEST_F(PlayerInputMap, RAndThePadsYResetAStuckVehicle) {
  Input::QueueKey(KeyCode::R, true);
  Input::BeginFrame(1.0f / 60);
  EXPECT_TRUE(player_input_map::ResetPressed());
  Input::BeginFrame(1.0f / 60);
  EXPECT_FALSE(player_input_map::ResetPressed()) << "held is not pressed again";
  // R is let go in the same frame, so the reset seen next can come only from the pad.
  Input::QueueKey(KeyCode::R, false);
  Input::SetGamepadConnected(true);
  Input::QueueGamepadButton(GamepadButton::North, true);
  Input::BeginFrame(1.0f / 60);
  EXPECT_TRUE(player_input_map::ResetPressed());
}

// The map reads the player's bindings: a rebound key drives and the key it replaced does not.
TEST_F(PlayerInputMap, ReboundKeysDriveAndTheKeysTheyReplacedDoNot) {
  using key_bindings::Action;
  // Slot 0 of the throttle holds Up by default and W sits in another slot, which is why Up stops
  // working below and W goes on.
  ASSERT_TRUE(key_bindings::Bind(Action::Throttle, 0, KeyCode::I));
  ASSERT_TRUE(key_bindings::Bind(Action::Nitro, 0, KeyCode::LeftShift));
  EXPECT_FLOAT_EQ(ReadWith({{KeyCode::I}}).throttle, 1);
  EXPECT_FLOAT_EQ(ReadWith({{KeyCode::Up}}).throttle, 0);
  EXPECT_FLOAT_EQ(ReadWith({{KeyCode::W}}).throttle, 1) << "the other key stays";
  // The returned pedals are not needed. The call is made for the frame it leaves behind, in which
  // the key has just been pressed.
  ReadWith({{KeyCode::Space}});
  EXPECT_FALSE(player_input_map::NitroPressed());
  ReadWith({{KeyCode::LeftShift}});
  EXPECT_TRUE(player_input_map::NitroPressed());
  // The bindings outlast the input reset inside ReadWith, so they have to be put back explicitly.
  // The two reads after this check that they were.
  key_bindings::ResetToDefaults();
  EXPECT_FLOAT_EQ(ReadWith({{KeyCode::Up}}).throttle, 1);
  EXPECT_FLOAT_EQ(ReadWith({{KeyCode::I}}).throttle, 0);
}
