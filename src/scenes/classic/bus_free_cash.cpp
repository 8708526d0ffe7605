#include "scenes/classic/bus_free_cash.h"

#include "menu/i_menu_controller.h"
#include "platform/ui.h"
#include "scenes/classic/classic_widgets.h"
#include "scenes/free_cash_panel.h"
#include "scenes/widget_builders.h"

namespace scenes::classic {

using engine::Color;
using widgets::Picture;
using widgets::Stretched;
using widgets::Widget;

// The bus screen's free-cash screen: the shared offers' panel (the four offers, their
// counters and sums, the totals and the pay-out pop-up) on a screen of its own. Closing the
// panel goes back to the bus screen; the panel is shown again for the next visit.
IMenuController* BuildBusFreeCashScreen() {
  engine::GameObject& screenObject = engine::CreateGameObject("freecashPanelAds");
  auto* screen = screenObject.AddComponent<IMenuController>();
  engine::Transform& ui = ScreenCanvas("Canvas", &screenObject.transform(), 20);
  Picture(Stretched("Backdrop", ui), Color(0.04f, 0.06f, 0.1f, 0.97f), "Background");
  engine::GameObject& panel = BuildFreeCashPanel(ui);
  panel.SetActive(true);
  if (engine::Transform* close = panel.transform().Find("FreeCashCard/CloseFreeCash")) {
    if (auto* button = close->gameObject().GetComponent<engine::Button>()) {
      button->onClick.AddCall(screen, &IMenuController::SwitchPreviousMenu);
      button->onClick.AddSetActive(&panel, true);
    }
  }
  screenObject.SetActive(false);
  return screen;
}

}  // namespace scenes::classic
