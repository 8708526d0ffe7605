#pragma once
// Rides on every drivable vehicle: turns its contacts into the end of the level run (the
// finish completes it, a hazard fails it, a checkpoint disappears when touched).

#include <array>
#include <string>

#include "platform/physics.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"

class GameMaster;
class HUDMenuController;

class playercontroller : public engine::Component {
 public:
  playercontroller();

  static inline engine::Ref<playercontroller> instance;
  /// Name of the scene that was active when the vehicle (or the nitro button) started.
  static inline std::string activeScene;
  engine::Ref<GameMaster> gameMaster;
  engine::Ref<HUDMenuController> hudmenuController;
  static inline bool isFinish = false;
  /// Lets the finish effect follow the vehicle; nothing sets it.
  static inline bool canCameraMove = false;
  engine::Vector3 targetPosition;
  engine::Quaternion targetRotation;

  // Kept from the vehicle's original set-up; no behaviour hangs on them.
  engine::MaterialRef _mat;
  engine::Ref<engine::MeshRenderer> rend;
  bool istrigger = false;
  engine::Ref<engine::GameObject> BoosBg;
  int count = 1;
  bool isgameover = true;
  bool isStuntTrigger = true;
  std::array<int, 3> stuntScor{10, 15, 20};
  int randomScorIndex = 0;
  int stuntScorAdder = 0;
  engine::Ref<engine::MeshRenderer> meshRenderer1;
  engine::Ref<engine::MeshRenderer> meshRenderer;
  int index = 0;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(engine::Collision& collision) override;

  /// Switches the body to kinematic and straight back to simulated (for a revive button).
  void Revive();
  void stuntScorText_Disabler();
  /// Ends the slow motion of a gift touch and collects the gift.
  void FreeModeReward();

 private:
  void LookUpHud();
  engine::Ref<engine::GameObject> lastGift;
};
