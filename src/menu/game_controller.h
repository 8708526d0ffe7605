#pragma once
// Base of every component that reacts to level events; every hook is empty here.

#include "platform/scene.h"

class GameController : public engine::Component {
 public:
  virtual void OnLevelStart() {}
  virtual void OnLevelFailed() {}
  virtual void OnLevelRestart() {}
  virtual void OnLevelRevive() {}
  virtual void OnLevelPaused() {}
  virtual void OnLevelResume() {}
  virtual void OnLevelComplete() {}
  virtual void OnTaskComplete() {}
  /// The free-time offer (watch a video for more time) is due.
  virtual void OnFreeTimeWatchVideo() {}
};
