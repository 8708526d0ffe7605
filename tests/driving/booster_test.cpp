/*
 * Checks the nitro button: pressing it raises torque and top speed, shows the flame and drains the
 * bar, while releasing or emptying it puts the vehicle's own figures back. The fixture builds a
 * level, selects a vehicle and wires the button by hand, and the tests then press it directly or
 * through the Space key. Press and Release act at once, but the drain and queued keys need frames
 * to pass. Tutorial progress and free roam, where the bar stays full, are covered too.
 */
#include <gtest/gtest.h>

#include "driving_fixture.h"
#include "platform/input.h"
#include "platform/vehicle_controls.h"

using namespace driving_test;

namespace {

// The level scene with the nitro button wired as the gameplay scenes wire it.
class Nitro : public LevelScene {
 protected:
  void SetUp() override {
    LevelScene::SetUp();
    tw.world().AddSystem<InputSystem>();
  }

  // Builds the level, then the button, in an order that matters: the vehicle and its flame must
  // exist before the Booster starts, because it looks them up itself.
  void BuildWithButton(int vehicle = 0) {
    DataCentre::CurrentVehicleinSelection = vehicle;
    DataCentre::VehicleUnlocked[size_t(vehicle)] = true;  // a run drives only what is owned
    Build();
    // Build() supplies vehicle 0, so another one is made here and put in its own slot. Vehicle 5
    // grows Cars to six entries with the new one last; it goes in inactive because the run is what
    // brings it out.
    if (vehicle != 0) {
      car = &scenes::vehicles::BuildVehicle(vehicle);
      car->AddComponent<playercontroller>();
      car->SetActive(false);
      master->Cars.resize(size_t(vehicle) + 1);
      master->Cars[size_t(vehicle)] = car;
    }
    GameObject& flame = CreateGameObject("NosPartical", &car->transform());
    (void)flame;
    tw.Frames(1);  // the run starts: the vehicle is out
    GameObject& pedal = CreateGameObject("racer", &controls->transform());
    gas = pedal.AddComponent<VehicleTouchButton>(VehicleControl::Gas);
    GameObject& button = CreateGameObject("Booster");
    // Kept inactive while racer, fillBg and fillNos are assigned, so that the Booster starts with
    // its references in place once the button is switched on.
    button.SetActive(false);
    booster = button.AddComponent<Booster>();
    booster->racer = &pedal;
    GameObject& bar = CreateGameObject("fillBg", &button.transform());
    booster->fillBg = bar.AddComponent<Image>();
    bar.SetActive(false);
    booster->fillNos = CreateGameObject("fillNos", &bar.transform()).AddComponent<Image>();
    booster->fillNos->fillAmount = 1.0f;
    button.SetActive(true);
    tw.Frames(1);
  }

  float Fill() const { return booster->fillNos->fillAmount; }

  Booster* booster = nullptr;
  VehicleTouchButton* gas = nullptr;
};

}  // namespace

TEST_F(Nitro, StartFindsTheVehicleAndHidesTheFlame) {
  BuildWithButton();
  EXPECT_EQ(booster->playerCar.Get(), car);
  ASSERT_TRUE(booster->nosPartical);
  EXPECT_FALSE(booster->nosPartical->activeSelf());
  EXPECT_TRUE(booster->is_Accelarator);
  // cameraPos1 is static and so outlives a single Booster; it must match the chase distance of
  // this run's vehicle, with cameraPos2 5 further back.
  EXPECT_FLOAT_EQ(Booster::cameraPos1, Vehicle().chaseCamera.distance);
  EXPECT_FLOAT_EQ(booster->cameraPos2, Booster::cameraPos1 + 5.0f);
  EXPECT_TRUE(tw.log().Contains("Nos Particals="));
}

// The bar loses 0.17 a second: 0.49 is left after 3 s, and it is empty after about 5.9 s, just
// inside the second 3 s wait.
TEST_F(Nitro, HoldingDrainsTheBarAndBoostsUntilItIsEmpty) {
  BuildWithButton();
  booster->Press();
  EXPECT_TRUE(booster->nosPartical->activeSelf());
  EXPECT_TRUE(booster->fillBg->gameObject().activeSelf());
  // Read before a frame has run, so the boost must be applied inside Press itself.
  EXPECT_FLOAT_EQ(Vehicle().engineTorque(), 25000.0f);
  EXPECT_FLOAT_EQ(Vehicle().topSpeed(), float(DataCentre::Car_NITRO_ORIGNAL[0]));
  EXPECT_FALSE(booster->is_Accelarator);
  tw.Advance(3.0f);
  EXPECT_NEAR(Fill(), 0.49f, 0.005f);
  tw.Advance(3.0f);
  EXPECT_LE(Fill(), 0.0f);
  EXPECT_TRUE(booster->fillZero);
  EXPECT_FALSE(booster->IsFillAmount);
  EXPECT_FALSE(booster->gameObject().activeSelf());  // nitro is gone for this run
  // The bar is a child of the button, so hiding the button is enough to hide it, whatever its own
  // active flag says.
  EXPECT_FALSE(booster->fillBg->gameObject().activeInHierarchy());
  EXPECT_FALSE(booster->nosPartical->activeSelf());
  EXPECT_FLOAT_EQ(Vehicle().topSpeed(), float(DataCentre::Car_SPEED_ORIGNAL[0]));
  EXPECT_FLOAT_EQ(Vehicle().engineTorque(), float(DataCentre::Car_ACCEL_ORIGNAL[0]));
}

TEST_F(Nitro, ReleaseEndsTheBoostAndTheNextPressBoostsAgain) {
  BuildWithButton();
  // The pedal is held down beforehand so that Release has something to clear.
  gas->pressing = true;
  booster->Press();
  tw.Advance(1.0f);
  booster->Release();
  EXPECT_FALSE(gas->pressing);  // the throttle waits for the player's next press
  EXPECT_FALSE(booster->nosPartical->activeSelf());
  EXPECT_TRUE(booster->is_Accelarator);
  EXPECT_FLOAT_EQ(Vehicle().engineTorque(), float(DataCentre::Car_ACCEL_ORIGNAL[0]));
  // About 0.83 after one second of boost; the next press carries on from what is left.
  float left = Fill();
  tw.Advance(1.0f);
  EXPECT_FLOAT_EQ(Fill(), left);  // no drain, no refill while released
  booster->Press();
  EXPECT_FLOAT_EQ(Vehicle().engineTorque(), 25000.0f);
}

TEST_F(Nitro, SpaceKeyWorksTheButton) {
  BuildWithButton();
  // Keys are queued and reach the button during the next frame, so each change needs a frame
  // before it can be checked.
  Input::QueueKey(KeyCode::Space, true);
  tw.Frames(1);
  EXPECT_TRUE(booster->IsFillAmount);
  Input::QueueKey(KeyCode::Space, false);
  tw.Frames(1);
  EXPECT_FALSE(booster->IsFillAmount);
  EXPECT_TRUE(booster->is_Accelarator);
}

TEST_F(Nitro, AVehicleAlreadyAtBoostTorqueOnlyGainsTopSpeed) {
  BuildWithButton(5);
  // The case depends on this vehicle's own torque equalling the boost's 25000. If the table
  // changes, the assert stops the test, since the torque check would no longer mean the same.
  ASSERT_EQ(DataCentre::Car_ACCEL_ORIGNAL[5], 25000);
  booster->Press();
  EXPECT_FLOAT_EQ(Vehicle().engineTorque(), 25000.0f);
  EXPECT_FLOAT_EQ(Vehicle().topSpeed(), float(DataCentre::Car_NITRO_ORIGNAL[5]));
}

TEST_F(Nitro, FirstPressOfTheTutorialHidesThePromptAndResumesTheClock) {
  BuildWithButton();
  GameObject& zero = CreateGameObject("Tutorial_States[0]");
  GameObject& prompt = CreateGameObject("Tutorial_States[1]");
  master->Tutorial_States = {&zero, &prompt};
  // State 1 goes with the prompt at index 1. The clock is stopped as well, so Press has to restart
  // it, hide that prompt alone and move the state on to 2.
  DataCentre::TutorialState = 1;
  Time::timeScale = 0.0f;
  booster->Press();
  EXPECT_FALSE(prompt.activeSelf());
  EXPECT_TRUE(zero.activeSelf());
  EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
  EXPECT_EQ(DataCentre::TutorialState, 2);
  // The default of -1 makes a value that was never saved fail here.
  EXPECT_EQ(SaveStore::GetInt("TutorialState", -1), 2);
  booster->Release();
  // The prompt is shown again by hand; with the state at 2, a further press must leave both it and
  // the state alone.
  prompt.SetActive(true);
  booster->Press();
  EXPECT_TRUE(prompt.activeSelf());
  EXPECT_EQ(DataCentre::TutorialState, 2);
}

// Ten seconds of holding would empty the bar in a level, where it lasts about six. This scene also
// has no GameMaster, gas pedal or flame, so the Booster must work without them.
TEST_F(Nitro, FreeRoamNitroNeverRunsOut) {
  int index = tw.AddScene("FreeRoam", [] {
    GameObject& ground = CreateGameObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>()->SetSize({200, 1, 200});
    GameObject& car = scenes::vehicles::BuildVehicle(0);
    car.GetComponent<Rigidbody>()->SetKinematic(false);
    GameObject& button = CreateGameObject("Booster");
    auto* b = button.AddComponent<Booster>();
    GameObject& bar = CreateGameObject("fillBg", &button.transform());
    b->fillBg = bar.AddComponent<Image>();
    bar.SetActive(false);
    b->fillNos = CreateGameObject("fillNos", &bar.transform()).AddComponent<Image>();
  });
  SceneManager::LoadScene(index);
  tw.Frames(2);
  auto* b = FindObjectOfType<Booster>();
  ASSERT_NE(b, nullptr);
  b->Press();
  tw.Advance(10.0f);
  EXPECT_FLOAT_EQ(b->fillNos->fillAmount, 1.0f);
  EXPECT_TRUE(b->gameObject().activeSelf());
  EXPECT_TRUE(b->fillBg->gameObject().activeSelf());
}
