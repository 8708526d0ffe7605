#pragma once
// The one owner of the back key (Escape, the device back button, a pad's Back and B). During
// the frame's Update the screens whose base per-frame step ran and the back-key buttons that
// could be pressed offer themselves; after every Update exactly one of them takes the press:
// the top-most button, else the back step of the screen on top of the menu stack. Nothing
// here is kept from one frame to the next.

#include <vector>

#include "platform/scene.h"

class IMenuController;
class BackKeyButton;

class BackKeyRouter {
 public:
  /// A screen whose base step ran this frame while the back key went down.
  void OfferScreen(IMenuController& screen);
  /// A back-key button whose key went down this frame while it could be pressed.
  void OfferButton(BackKeyButton& button);
  /// Runs the one back step this frame's offers ask for (`top`: the menu stack's top screen)
  /// and forgets the offers.
  void Decide(const engine::Ref<IMenuController>& top);

 private:
  std::vector<engine::Ref<IMenuController>> screens_;
  std::vector<engine::Ref<BackKeyButton>> buttons_;
};
