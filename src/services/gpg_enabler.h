#pragma once
// Signs in by itself at start once the player has signed in before, and carries the
// sign-in button's handler.

#include "platform/scene.h"

class GPGEnabler : public engine::Component {
 public:
  GPGEnabler();
  void Start() override;
  void signinbtn_click();
};
