#include "menu/back_key_router.h"

#include <utility>

#include "menu/back_key_button.h"
#include "menu/i_menu_controller.h"
#include "platform/ui.h"
#include "platform/ui_navigation.h"

void BackKeyRouter::OfferScreen(IMenuController& screen) { screens_.emplace_back(&screen); }

void BackKeyRouter::OfferButton(BackKeyButton& button) { buttons_.emplace_back(&button); }

void BackKeyRouter::Decide(const engine::Ref<IMenuController>& top) {
  std::vector<engine::Ref<IMenuController>> screens = std::exchange(screens_, {});
  std::vector<engine::Ref<BackKeyButton>> buttons = std::exchange(buttons_, {});
  // A button belongs to a panel drawn over its screen, so it answers first; of several, the
  // one drawn on top (a pop-up over a panel).
  BackKeyButton* pressed = nullptr;
  for (const engine::Ref<BackKeyButton>& ref : buttons) {
    BackKeyButton* button = ref.Get();
    if (!button || !button->Armed()) continue;
    if (!pressed || engine::DrawnOver(button->gameObject(), pressed->gameObject()))
      pressed = button;
  }
  if (pressed) {
    pressed->gameObject().GetComponent<engine::Button>()->Press();
    return;
  }
  // Only the top screen goes back.
  for (const engine::Ref<IMenuController>& ref : screens) {
    IMenuController* screen = ref.Get();
    if (!screen || !screen->isActiveAndEnabled() || !IMenuController::SameClass(top, ref)) continue;
    screen->BackStep();
    return;
  }
}
