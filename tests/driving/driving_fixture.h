#pragma once
// A small level scene for the driving components: flat ground, a track template with a
// spawn point, a finish volume and a hazard ahead, vehicle 0, the HUD and the level run.

#include <gtest/gtest.h>

#include "driving/booster.h"
#include "driving/finish_partical_enabler.h"
#include "driving/game_master.h"
#include "driving/hud_menu_controller.h"
#include "driving/newcamerarotation.h"
#include "driving/playercontroller.h"
#include "platform/clock.h"
#include "platform/physics.h"
#include "platform/prefs_store.h"
#include "platform/render.h"
#include "platform/save_store.h"
#include "platform/ui.h"
#include "platform/vehicle_physics.h"
#include "progress/data_centre.h"
#include "scenes/vehicles/vehicle_models.h"
#include "support/test_world.h"

namespace driving_test {

using namespace engine;

/// Fresh progress and statics before and after each test (the test world sees to both).
class FreshProgress : public testing_support::WorldTest {};

/// Where the straight test track puts things, metres along +Z from the spawn.
struct TrackPlan {
  float finishAt = 60.0f;
  float hazardAt = -1.0f;  ///< none when negative
  float checkpointAt = -1.0f;
};

class LevelScene : public FreshProgress {
 protected:
  void SetUp() override {
    FreshProgress::SetUp();
    tw.world().AddSystem<PhysicsSystem>();
  }

  // Builds the scene; the first frame then runs the level start.
  void Build(TrackPlan plan = {}) {
    GameObject& ground = CreateGameObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 200});
    ground.AddComponent<BoxCollider>()->SetSize({80, 1, 600});

    GameObject& hudCanvas = CreateGameObject("HUDCanvas");
    hudCanvas.AddComponent<Canvas>();
    GameObject& hudObject = CreateGameObject("HUDMenuController", &hudCanvas.transform());
    hudObject.SetActive(false);  // wired first, shown below so that OnEnable sees its fields
    hud = hudObject.AddComponent<HUDMenuController>();
    hud->TimeLabel = CreateGameObject("TimeLabel", &hudObject.transform()).AddComponent<Text>();
    hud->LevelNumberLabel =
        CreateGameObject("LevelNumberLabel", &hudObject.transform()).AddComponent<Text>();
    arrowBtn = CreateGameObject("ArrowBtn", &hudObject.transform()).AddComponent<Button>();
    steeringBtn = CreateGameObject("SteeringBtn", &hudObject.transform()).AddComponent<Button>();
    hud->ArrowBtn = arrowBtn;
    hud->steeringbtn = steeringBtn;

    controls = &CreateGameObject("CarControlsHUD", &hudCanvas.transform());
    controls->SetActive(false);

    GameObject& cars = CreateGameObject("CarsGroup");
    car = &scenes::vehicles::BuildVehicle(0, &cars.transform());
    car->name = "Cars[0]";
    car->AddComponent<playercontroller>();
    car->SetActive(false);

    GameObject& run = CreateGameObject("GameMaster");
    master = run.AddComponent<GameMaster>();
    master->Cars = {car};
    master->CarControlsHUD = controls;
    master->LevelTracks = {Track(plan)};
    hudObject.SetActive(true);
  }

  static Prefab Track(TrackPlan plan) {
    return [plan](Transform* parent) -> GameObject& {
      GameObject& root = CreateGameObject("TestTrack", parent);
      GameObject& spawn = CreateGameObject("SpawnPoint", &root.transform());
      spawn.tag = "SpawnPoint";
      spawn.transform().SetPosition({0, 0.3f, 0});
      GameObject& finish = CreateGameObject("Finish", &root.transform());
      finish.tag = "Finish";
      finish.transform().SetPosition({0, 3, plan.finishAt});
      auto* volume = finish.AddComponent<BoxCollider>();
      volume->SetSize({40, 6, 4});
      volume->SetTrigger(true);
      // The finish effects, as the track templates carry them: a group with two emitters.
      GameObject& effects = CreateGameObject("FinishParticals", &root.transform());
      effects.tag = "FinishParticals";
      effects.transform().SetPosition({0, 7, plan.finishAt});
      CreateGameObject("Confetti[0]", &effects.transform());
      CreateGameObject("Confetti[1]", &effects.transform());
      effects.AddComponent<FinishParticalEnabler>()->FinishParticals = &effects;
      if (plan.hazardAt >= 0) Solid(root, "Hazard", "gameover", {0, 0.6f, plan.hazardAt}, 0);
      if (plan.checkpointAt >= 0)
        Solid(root, "Checkpoint", "checkpoint", {0, 0.8f, plan.checkpointAt}, 5);
      return root;
    };
  }

  static GameObject& Solid(GameObject& root, const char* name, const char* tag, Vector3 at,
                           float mass) {
    GameObject& go = CreateGameObject(name, &root.transform());
    go.tag = tag;
    go.transform().SetPosition(at);
    go.AddComponent<BoxCollider>()->SetSize({6, 1.2f, 1});
    go.AddComponent<MeshRenderer>(meshes::Box({6, 1.2f, 1}), std::make_shared<Material>());
    if (mass > 0) go.AddComponent<Rigidbody>()->SetMass(mass);
    return go;
  }

  VehiclePhysics& Vehicle() { return *car->GetComponent<VehiclePhysics>(); }
  void Throttle() { Vehicle().SetInputOverride({1, 0, 0}); }

  HUDMenuController* hud = nullptr;
  GameMaster* master = nullptr;
  GameObject* car = nullptr;
  GameObject* controls = nullptr;
  Button* arrowBtn = nullptr;
  Button* steeringBtn = nullptr;
};

}  // namespace driving_test
