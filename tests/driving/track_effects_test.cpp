/*
 * Builds a small scene in code for each track component, runs the test world and checks what is
 * left behind: button states, material colours, log lines, vibration counts, active flags and the
 * time scale. The contact tests drop a body onto a tagged block, so the component on the body
 * reacts to physics and not to a direct call. Much of the input is static state, such as the
 * DataCentre levels, playercontroller::isFinish and Time::timeScale, so it has to be set before
 * the frames that are meant to read it.
 */
#include <gtest/gtest.h>

#include "driving/accel_button_checking.h"
#include "driving/finish_partical_enabler.h"
#include "driving/hand_button_checking.h"
#include "driving/nitro_button_checking.h"
#include "driving/nitro_tutorial.h"
#include "driving/player_1.h"
#include "driving/speed_button_checking.h"
#include "driving/trigger_script.h"
#include "driving_fixture.h"
#include "platform/device.h"

using namespace driving_test;

namespace {

class TrackEffects : public FreshProgress {
 protected:
  void SetUp() override {
    FreshProgress::SetUp();
    tw.world().AddSystem<PhysicsSystem>();
  }
  // A body falling into a zone of the given tag.
  GameObject& Faller(Vector3 at) {
    GameObject& go = CreateGameObject("Faller");
    go.transform().SetPosition(at);
    go.AddComponent<BoxCollider>();
    go.AddComponent<Rigidbody>();
    return go;
  }
  // A solid block stops the body, while a trigger block reports the contact and lets it fall
  // through. The mesh matches the collider's size, and each block gets a Material of its own, so
  // recolouring one cannot make the check on another pass.
  GameObject& Block(const char* tag, Vector3 at, bool trigger) {
    GameObject& go = CreateGameObject(tag);
    go.tag = tag;
    go.transform().SetPosition(at);
    auto* box = go.AddComponent<BoxCollider>();
    box->SetSize({4, 1, 4});
    box->SetTrigger(trigger);
    go.AddComponent<MeshRenderer>(meshes::Box({4, 1, 4}), std::make_shared<Material>());
    return go;
  }
};

Color ColourOf(GameObject& go) { return go.GetComponent<MeshRenderer>()->material()->color; }

}  // namespace

TEST_F(TrackEffects, UpgradeButtonsCloseAtTheFourthLevel) {
  GameObject& panel = CreateGameObject("Upgrades");
  auto make = [&](const char* name) -> Button* {
    GameObject& go = CreateGameObject(name, &panel.transform());
    return go.AddComponent<Button>();
  };
  Button* accel = make("Accel_Upgrade");
  accel->gameObject().AddComponent<AccelButtonChecking>();
  Button* speed = make("Speed_Upgrade");
  speed->gameObject().AddComponent<SpeedButtonChecking>();
  Button* nitro = make("Nitro_Upgrade");
  nitro->gameObject().AddComponent<NitroButtonChecking>();
  Button* hand = make("Hand_Upgrade");
  hand->gameObject().AddComponent<HandButtonChecking>();
  DataCentre::CurrentVehicleinSelection = 2;
  // Levels 0 to 3 leave a button open and level 4 closes it. The stats are written at index 2, the
  // selected vehicle, and one frame then lets the guards read them.
  for (int level = 0; level <= 4; ++level) {
    DataCentre::Car_ACCEL_LEVEL[2] = level;
    DataCentre::Car_SPEED_LEVEL[2] = level;
    DataCentre::Car_NITRO_LEVEL[2] = level;
    DataCentre::Car_HAND_LEVEL[2] = level;
    tw.Frames(1);
    for (Button* b : {accel, speed, nitro, hand})
      EXPECT_EQ(b->interactable(), level < 4) << b->gameObject().name << " at " << level;
  }
  // Each guard reads its own stat only.
  DataCentre::Car_SPEED_LEVEL[2] = 1;
  // Accel is still at 4 from the loop while speed is back at 1, so the two buttons must now
  // disagree.
  tw.Frames(1);
  EXPECT_TRUE(speed->interactable());
  EXPECT_FALSE(accel->interactable());
  DataCentre::CurrentVehicleinSelection = 42;  // out of range: left as it was
  tw.Frames(1);
  EXPECT_TRUE(speed->interactable());
}

TEST_F(TrackEffects, TriggerScriptColoursHazardsBlueAndLogs) {
  GameObject& floor = Block("gameover", {0, -0.5f, 0}, false);
  GameObject& faller = Faller({0, 2, 0});
  faller.AddComponent<Trigger_Script>();
  tw.Advance(1.5f);
  EXPECT_EQ(ColourOf(floor), Color(0, 0, 1));
  EXPECT_TRUE(tw.log().Contains("Trigger...."));

  // Blocks are 4 m wide and 10 m apart, covering x from -2 to 2, 8 to 12 and 18 to 22, so each
  // body meets a single block.
  GameObject& zone = Block("gameover", {10, 0.5f, 0}, true);
  GameObject& goal = Block("gamecomplete", {20, 0.5f, 0}, true);
  (void)goal;
  CreateGameObject("Ground").transform().SetPosition({0, -1, 0});
  GameObject& second = Faller({10, 3, 0});
  second.AddComponent<Trigger_Script>();
  GameObject& third = Faller({20, 3, 0});
  third.AddComponent<Trigger_Script>();
  tw.Advance(2.0f);
  EXPECT_EQ(ColourOf(zone), Color(0, 0, 1));
  EXPECT_TRUE(tw.log().Contains("trigger"));
  EXPECT_TRUE(tw.log().Contains("complete"));
}

TEST_F(TrackEffects, Player1MarksHazardVolumesAndVibrates) {
  GameObject& zone = Block("gameover", {0, 0.5f, 0}, true);
  GameObject& faller = Faller({0, 3, 0});
  auto* marker = faller.AddComponent<Player_1>();
  marker->new_mat = std::make_shared<Material>(Color(0.5f, 0, 0.5f));
  // The count is a running total, so the test compares the difference: one volume entered, one
  // vibration.
  int before = Device::VibrationCount();
  tw.Advance(1.5f);
  EXPECT_EQ(zone.GetComponent<MeshRenderer>()->sharedMaterial(), marker->new_mat);
  EXPECT_EQ(Device::VibrationCount(), before + 1);
  EXPECT_TRUE(tw.log().Contains("newmaterial.."));
}

TEST_F(TrackEffects, FinishEffectsHideThreeSecondsAfterTheFinish) {
  GameObject& group = CreateGameObject("FinishParticals");
  group.tag = "FinishParticals";
  GameObject& first = CreateGameObject("Confetti[0]", &group.transform());
  // Added while the group is inactive, so the component is first enabled with the tag and the
  // child already in place. Nothing here assigns FinishParticals; the component has to fill it in
  // itself.
  group.SetActive(false);
  auto* effects = group.AddComponent<FinishParticalEnabler>();
  group.SetActive(true);
  EXPECT_EQ(effects->FinishParticals.Get(), &group);
  tw.Advance(4.0f);
  EXPECT_TRUE(group.activeSelf());  // not finished: they stay

  playercontroller::isFinish = true;
  // Switching the group off and on enables the component afresh with the finish flag set, and the
  // three seconds are measured from there.
  group.SetActive(false);
  EXPECT_FALSE(first.activeSelf());  // disabling hides the first effect
  first.SetActive(true);
  group.SetActive(true);
  Time::timeScale = 0.2f;  // real time: the slow motion does not stretch it
  // 2.9 s falls short of the limit and 3.1 s passes it. Counted in game time at scale 0.2, 3.1 s
  // would be only 0.62 s and the group would still show.
  tw.Advance(2.9f);
  EXPECT_TRUE(group.activeSelf());
  tw.Advance(0.2f);
  EXPECT_FALSE(group.activeSelf());
  Time::timeScale = 1.0f;
}

TEST_F(TrackEffects, NitroPromptShowsOnTheTutorialRunAndHoldsTheClock) {
  // State 1 must show the prompt and stop the clock; state 2 is the counter-case, where the prompt
  // stays hidden and time runs on.
  for (int state : {1, 2}) {
    DataCentre::TutorialState = state;
    DataCentre::Save();  // the run start reloads the record
    GameObject& runObject = CreateGameObject("GameMaster");
    auto* run = runObject.AddComponent<GameMaster>();
    GameObject& zero = CreateGameObject("Tutorial_States[0]");
    GameObject& prompt = CreateGameObject("Tutorial_States[1]");
    prompt.SetActive(false);
    zero.SetActive(false);
    run->Tutorial_States = {&zero, &prompt};
    runObject.AddComponent<NitroTutorial>();
    tw.Advance(2.2f);
    EXPECT_EQ(prompt.activeSelf(), state == 1) << state;
    EXPECT_FLOAT_EQ(Time::timeScale, state == 1 ? 0.0f : 1.0f) << state;
    // Releases the clock held by the first pass, so that the second starts with time running.
    Time::timeScale = 1.0f;
    Destroy(&runObject);
    tw.Frames(1);
  }
}
