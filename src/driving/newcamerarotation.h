#pragma once
// An orbit camera around the vehicle tagged "Player": it circles slowly on its own and
// follows the player's drag. On its own it turns in steps of a fixed rate below the frame
// rate and comes to rest a while after the last input, so that the renderer can skip the
// frames whose picture did not change.

#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

class newcamerarotation : public engine::Component {
 public:
  newcamerarotation();

  static inline engine::Ref<newcamerarotation> Instance;
  engine::Ref<engine::Transform> target;
  std::vector<engine::Ref<engine::GameObject>> Cars;
  float distance = 10.0f;
  float xSpeed = 250.0f;
  float ySpeed = 120.0f;
  float yMinLimit = -20.0f;
  float yMaxLimit = 80.0f;
  float rotationSpeed = 0.0f;
  /// Picture changes per second of the circling on its own; the turn is the same at any rate.
  float stepsPerSecond = 30.0f;
  /// Seconds without input after which the circling stops until the next input (0: never).
  float restAfterSeconds = 6.0f;
  float x = 0.0f;
  float y = 0.0f;
  engine::Vector3 position;
  engine::Quaternion rotation;
  float Speed = 0.01f;  ///< not used
  static inline bool isDrag = false;
  static inline bool isMousePressed = false;
  float counter = 0.0f;
  engine::Vector2 mouseDownPosition;
  engine::Vector2 mouseUpPosition;
  float xMouseMoved = 0.0f;
  float yMouseMoved = 0.0f;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

  /// The repeating call that ends the view's drift after a long drag.
  void StartCounting();
  static float ClampAngle(float angle, float min, float max);

  /// The pointer's press, drag and release as the user-interface events report them.
  void OnPress(engine::Vector2 position);
  void OnDragged();
  void OnRelease(engine::Vector2 position);

  /// True once the view has stood still for `restAfterSeconds` without input.
  bool resting() const;

 private:
  void ApplyPose();
  void PollPointer();
  void Circle(float dt);
  bool wasDown_ = false;
  engine::Vector2 lastPointer_;
  float pending_ = 0.0f;     ///< seconds of circling not yet turned
  float sinceInput_ = 0.0f;  ///< seconds since the last press, drag or key
};
