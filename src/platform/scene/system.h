#pragma once
// Engine subsystems: the platform services that take part in the frame.

namespace engine {

/// A platform service that takes part in the frame (physics, UI events, drawing, audio).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Step 1 of the frame: sample input.
  virtual void BeginFrame() {}
  /// Step 2, once per fixed step before any FixedUpdate (a replay feeds its input here).
  virtual void BeforeFixedStep() {}
  /// Step 2, once per fixed step after every FixedUpdate: step and hand out contacts.
  virtual void PhysicsStep(float /*dt*/) {}
  /// Step 3, before the components' Update: pointer events and the like.
  virtual void BeforeUpdate() {}
  /// After LateUpdate: follow transforms, mix sound.
  virtual void AfterLateUpdate() {}
  /// Step 6: draw.
  virtual void Render() {}
  /// Step 7, after destroys and scene loads.
  virtual void EndOfFrame() {}
  /// A scene was replaced (before its objects are destroyed).
  virtual void SceneUnloading() {}
};

}  // namespace engine
