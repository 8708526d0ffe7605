#pragma once
// The start-up component of the classic scene set: it keeps the screen awake and loads the
// set's menu in the background. The session has read the progress record already.

#include "platform/scene.h"

namespace scenes::classic {

class ClassicStart : public engine::Component {
 public:
  void Start() override;
};

}  // namespace scenes::classic
