#pragma once
// The free-cash panel's companion: the player's totals and the close button of the pay-out
// pop-up.

#include "platform/scene.h"
#include "platform/ui.h"

class FreeCashScript : public engine::Component {
 public:
  FreeCashScript();

  engine::Ref<engine::GameObject> FreeCashPopup;
  engine::Ref<engine::Text> TotalCoinsText;
  engine::Ref<engine::Text> TotalScoreText;
  engine::Ref<engine::Text> TotalStarText;

  void Update() override;
  void CloseFreeCashPopup();
};
