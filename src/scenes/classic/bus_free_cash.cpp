#include "scenes/classic/bus_free_cash.h"

#include "platform/ui.h"
#include "scenes/classic/classic_widgets.h"
#include "scenes/widget_builders.h"
#include "shell/i_menu_controller.h"

namespace scenes::classic {

using engine::Color;
using widgets::Picture;
using widgets::Stretched;
using widgets::Widget;

// The offers' panel (FreeCash1 to FreeCash4 with FreeCashScript) is built by the garage's
// screens; until it is shared, this screen says so and leads back. Wire it in here: build
// the panel under `panel` once its builder exists.
IMenuController* BuildBusFreeCashScreen() {
  engine::GameObject& screenObject = engine::CreateGameObject("freecashPanelAds");
  auto* screen = screenObject.AddComponent<IMenuController>();
  engine::Transform& ui = ScreenCanvas("Canvas", &screenObject.transform(), 20);
  Picture(Stretched("Backdrop", ui), Color(0.04f, 0.06f, 0.1f, 0.97f), "Background");
  Title(ui, "FREE CASH");
  engine::GameObject& panel = Widget("FreeCashPanel", ui, {0.5f, 0.5f}, {1200, 560}, {0, -20});
  Picture(panel, kPanel);
  Caption(Widget("Note", panel.transform(), {0.5f, 0.5f}, {1100, 120}, {0, 100}),
          "Watch videos for free coins", 52);
  Caption(Widget("Soon", panel.transform(), {0.5f, 0.5f}, {1100, 90}, {0, 0}),
          "The offers open here soon", 38)
      ->color = Color(1, 1, 1, 0.7f);
  CaptionButton("Back", "BACK", panel.transform(), {0.5f, 0}, {380, 110}, {0, 70}, kSlate)
      ->onClick.AddCall(screen, &IMenuController::SwitchPreviousMenu);
  screenObject.SetActive(false);
  return screen;
}

}  // namespace scenes::classic
