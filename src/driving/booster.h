#pragma once
// The nitro button: while held the vehicle gets more engine torque and a higher top speed,
// drawn from a bar that empties and does not refill within the run.

#include "platform/audio.h"
#include "platform/scene.h"
#include "platform/ui.h"

class Booster : public engine::Component {
 public:
  Booster();

  /// The on-screen throttle pedal of the vehicle physics, released when nitro ends.
  engine::Ref<engine::GameObject> racer;
  engine::Ref<engine::GameObject> playerCar;
  /// The nitro bar; its fill amount is the nitro left.
  engine::Ref<engine::Image> fillNos;
  engine::Ref<engine::Image> fillBg;
  bool IsFillAmount = false;
  bool fillZero = false;
  static inline engine::Ref<Booster> instance;
  bool is_Accelarator = false;
  bool iscameraMove = false;
  static inline float cameraPos1 = 0.0f;
  float cameraPos2 = 0.0f;
  engine::Ref<engine::GameObject> nosPartical;
  static inline engine::Ref<engine::GameObject> BoostBG;  ///< not used

  /// Fill lost per second of held nitro: a full bar lasts about 5.9 s.
  static constexpr float kDrainPerSecond = 0.17f;
  static constexpr float kBoostTorque = 25000.0f;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnPointerDown(engine::PointerEventData& event) override;
  void OnPointerUp(engine::PointerEventData& event) override;

  void Press();
  void Release();
  /// Ends the boost: normal torque and top speed, flame off, pedal released.
  void switchMethodeUp();

 private:
  void SetFlame(bool on);
  void StopSound();
  int Vehicle() const;
  bool pressed_ = false;
};
