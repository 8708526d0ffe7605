#include "scenes/pause_screen.h"

#include <string>

#include "ads/ad_manager.h"
#include "driving/hud_menu_controller.h"
#include "driving/pause_menu_controller.h"
#include "menu/back_key_button.h"
#include "menu/menu_manager.h"
#include "platform/ui_navigation.h"
#include "scenes/front_widgets.h"
#include "scenes/palette.h"
#include "scenes/totals_bar.h"
#include "scenes/widget_builders.h"

namespace scenes {
namespace {

using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::Transform;
using widgets::Label;
using widgets::Picture;
using widgets::Stretched;
using widgets::Widget;

// Over the HUD and the driving controls, under the loading screen.
constexpr int kPauseSortingOrder = 20;

// The pause screen shows the box ad in a lower corner (600 canvas units wide): the panel moves
// half that width away from the ad's side, which keeps the two apart down to a 4:3 window.
float PanelShiftFromBoxAd() {
  constexpr float kShift = 300;
  AdManager* ads = AdManager::Instance();
  if (!ads) return 0;
  using engine::admob::AdPosition;
  switch (ads->admobBannerRectanglePosition) {
    case AdPosition::TopLeft:
    case AdPosition::BottomLeft:
      return kShift;
    case AdPosition::TopRight:
    case AdPosition::BottomRight:
      return -kShift;
    default:
      return 0;
  }
}

// Two bars, the pause sign.
Button* PauseButton(HUDMenuController& hud) {
  Button* button = front::MenuButton("PauseButton", "", hud.gameObject().transform(), {0.5f, 1},
                                     {110, 90}, {-230, -60}, Color(0, 0, 0, 0.55f));
  for (float x : {-16.0f, 16.0f}) {
    Widget("Bar", button->gameObject().transform(), {0.5f, 0.5f}, {18, 50}, {x, 0})
        .AddComponent<engine::Image>(Color::White())
        ->raycastTarget = false;
  }
  auto* key = button->gameObject().AddComponent<BackKeyButton>();
  key->screen = &hud;
  key->padButton = engine::GamepadButton::Start;
  return button;
}

}  // namespace

PauseMenuController* BuildPauseScreen(HUDMenuController& hud) {
  GameObject& screen = engine::CreateGameObject("PauseMenuController");
  screen.SetActive(false);
  auto* pause = screen.AddComponent<PauseMenuController>();
  Transform& ui = widgets::ScreenCanvas("PauseCanvas", &screen.transform(), kPauseSortingOrder);
  front::Shade(ui, "Shade", 0.6f);
  GameObject& panel = front::ModalPanel(ui, "PausePanel", {820, 760}, "PAUSED");
  panel.GetComponent<engine::RectTransform>()->anchoredPosition.x = PanelShiftFromBoxAd();
  Transform& p = panel.transform();

  totals::Layout row;
  row.anchor = {0.5f, 1};
  row.plate = {240, 80};
  row.first = {255, -190};
  row.step = {-255, 0};
  row.markAbove = true;
  totals::Texts totals =
      totals::TotalsBar(p, {"TotalCoinsText", "TotalScoreText", "TotalStarsText"}, row);
  pause->TotalCoinsText = totals.coins;
  pause->TotalScoreText = totals.score;
  pause->TotalStarsText = totals.stars;

  Button* resume =
      front::MenuButton("Resume", "RESUME", p, {0.5f, 0.5f}, {560, 120}, {0, 20}, palette::kGo, 50);
  resume->onClick.AddCall(pause, &PauseMenuController::Resume);
  resume->onClick.AddCall(static_cast<IMenuController*>(pause),
                          &IMenuController::SwitchPreviousMenu);
  Button* restart = front::MenuButton("Restart", "RESTART", p, {0.5f, 0.5f}, {560, 110}, {0, -120},
                                      palette::kBlue, 44);
  restart->onClick.AddCall(pause, &PauseMenuController::Restart);
  Button* home = front::MenuButton("Home", "HOME", p, {0.5f, 0.5f}, {560, 110}, {0, -250},
                                   palette::kSteel, 44);
  home->onClick.AddCall(pause, &PauseMenuController::Home);
  screen.AddComponent<engine::KeyboardNavigation>()->firstSelected = {resume};

  Button* open = PauseButton(hud);
  open->onClick.AddCall(static_cast<IMenuController*>(&hud), &IMenuController::SwitchNextMenu,
                        engine::Ref<IMenuController>(pause));
  hud.LegalMenus.emplace_back(pause);
  // The coordinator of the whole run was built by another scene: it learns here that this
  // screen opens over the HUD instead of replacing it.
  if (MenuManager* menus = MenuManager::Instance()) {
    engine::Ref<IMenuController> ref(pause);
    if (!menus->IsSubMenu(ref)) menus->SubMenus.push_back(ref);
  }
  return pause;
}

}  // namespace scenes
