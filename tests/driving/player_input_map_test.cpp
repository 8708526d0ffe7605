#include "driving/player_input_map.h"

#include <gtest/gtest.h>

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
    Input::SetGamepadConnected(false);
    Input::Reset();
  }
};

struct Held {
  std::vector<KeyCode> keys{};
  bool pad = false;
  std::vector<GamepadButton> buttons{};
  std::vector<std::pair<GamepadAxis, float>> axes{};
};

struct MapCase {
  const char* what;
  Held held;
  VehicleInput expected;
};

VehicleInput ReadWith(const Held& held) {
  Input::Reset();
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
  Input::BeginFrame(1.0f / 60);
  EXPECT_FALSE(player_input_map::NitroPressed());  // held is not pressed again
  Input::QueueKey(KeyCode::Space, false);
  Input::BeginFrame(1.0f / 60);
  EXPECT_TRUE(player_input_map::NitroReleased());
}

// The game's vehicles come with the map: W and D on the keyboard drive vehicle 0 and turn it.
TEST_F(PlayerInputMap, KeyboardDrivesTheGamesVehicleWhenNothingOverridesIt) {
  tw.world().AddSystem<PhysicsSystem>();
  GameObject& road = CreateGameObject("Road");
  road.transform().SetPosition({0, -0.5f, 400});
  road.AddComponent<BoxCollider>()->SetSize({60, 1, 1000});
  GameObject& car = scenes::vehicles::BuildVehicle(0);
  car.GetComponent<Rigidbody>()->SetKinematic(false);  // built parked
  auto* vp = car.GetComponent<VehiclePhysics>();
  ASSERT_NE(vp, nullptr);
  Input::QueueKey(KeyCode::W, true);
  Input::QueueKey(KeyCode::D, true);
  Input::BeginFrame(1.0f / 60);
  tw.Advance(2.0f);
  EXPECT_GT(vp->speed(), 30.0f);
  EXPECT_GT(vp->lastInput().steer, 0.9f);
  EXPECT_GT(car.transform().position().x, 0.5f);  // turned right
  vp->SetInputOverride({0, 1, 0});
  tw.Frames(1);
  EXPECT_FLOAT_EQ(vp->lastInput().throttle, 0.0f);
}

// The map reads the player's bindings: a rebound key drives and the key it replaced does not.
TEST_F(PlayerInputMap, ReboundKeysDriveAndTheKeysTheyReplacedDoNot) {
  using key_bindings::Action;
  ASSERT_TRUE(key_bindings::Bind(Action::Throttle, 0, KeyCode::I));
  ASSERT_TRUE(key_bindings::Bind(Action::Nitro, 0, KeyCode::LeftShift));
  EXPECT_FLOAT_EQ(ReadWith({{KeyCode::I}}).throttle, 1);
  EXPECT_FLOAT_EQ(ReadWith({{KeyCode::Up}}).throttle, 0);
  EXPECT_FLOAT_EQ(ReadWith({{KeyCode::W}}).throttle, 1) << "the other key stays";
  ReadWith({{KeyCode::Space}});
  EXPECT_FALSE(player_input_map::NitroPressed());
  ReadWith({{KeyCode::LeftShift}});
  EXPECT_TRUE(player_input_map::NitroPressed());
  key_bindings::ResetToDefaults();
  EXPECT_FLOAT_EQ(ReadWith({{KeyCode::Up}}).throttle, 1);
  EXPECT_FLOAT_EQ(ReadWith({{KeyCode::I}}).throttle, 0);
}
