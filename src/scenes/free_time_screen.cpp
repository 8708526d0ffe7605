/*
 * Builds the offer of extra time that is laid over a running level, and registers it with the
 * menus that have to know it. The controller sits on the screen's own object and receives both
 * button taps, while the HUD gets a reference to open it by. The result screens must be built
 * first, because the level-failed screen is read from the HUD during this call.
 */
#include "scenes/free_time_screen.h"

#include "driving/free_time_controller.h"
#include "driving/hud_menu_controller.h"
#include "menu/menu_manager.h"
#include "platform/ui.h"
#include "platform/ui_navigation.h"
#include "scenes/palette.h"
#include "scenes/totals_bar.h"
#include "scenes/widget_builders.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using widgets::Label;
using widgets::MenuButton;
using widgets::Picture;
using widgets::Stretched;
using widgets::Widget;

namespace {

// Does nothing without a manager, and adds a screen only once, so repeated calls on a manager that
// outlives the scene leave no duplicate of the same screen.
void AddSubMenu(MenuManager* manager, const engine::Ref<IMenuController>& screen) {
  if (manager && !manager->IsSubMenu(screen)) manager->SubMenus.push_back(screen);
}

}  // namespace

void BuildFreeTimeScreen(engine::Transform& canvas, HUDMenuController& hud, MenuManager* local) {
  GameObject& screen = Stretched("FreeTimeController", canvas);
  // Switched off before the controller is added, so its fields are filled in while the screen is
  // hidden.
  screen.SetActive(false);
  auto* offer = screen.AddComponent<FreeTimeController>();
  Picture(screen, Color(0, 0, 0, 0.7f), "Background");  // the run stands still behind it
  GameObject& card = Widget("Card", screen.transform(), {0.5f, 0.5f}, {900, 560});
  Picture(card, Color::Hex(0x223048));
  engine::Transform& c = card.transform();
  Label(Widget("Title", c, {0.5f, 1}, {820, 110}, {0, -40}), "NEED MORE TIME?", 66);
  Label(Widget("Offer", c, {0.5f, 1}, {860, 60}, {0, -160}),
        "WATCH A VIDEO TO GET HALF YOUR TIME BACK", 28)
      ->color = Color(1, 1, 1, 0.8f);
  totals::Layout centre;
  centre.anchor = {0.5f, 0.5f};
  centre.first = {0, 10};
  centre.plate = {400, 80};
  offer->totalcoinsText = totals::TotalsBar(c, {"totalcoinsText", "", ""}, centre).coins;
  engine::Button* watch = MenuButton("WatchVideo", "WATCH VIDEO", c, {0.5f, 0}, {380, 120},
                                     {-210, 100}, palette::kAdPurple, 42);
  watch->onClick.AddCall(offer, &FreeTimeController::WatchVideo);
  screen.AddComponent<engine::KeyboardNavigation>()->firstSelected = {watch};
  MenuButton("SkipButton", "SKIP", c, {0.5f, 0}, {300, 120}, {220, 100},
             Color(0.55f, 0.16f, 0.16f, 0.95f), 42)
      ->onClick.AddCall(offer, &FreeTimeController::SkipButton);

  // Skip ends the run on the level-failed screen the result screens put on the HUD.
  offer->levelfailController = hud.LevelFailed;
  // Without a level-failed screen the list stays as it is, so no null entry gets into the legal
  // menus.
  if (hud.LevelFailed) offer->LegalMenus.push_back(hud.LevelFailed);

  engine::Ref<IMenuController> ref(offer);
  hud.FreeTimeWatchAd = ref;
  hud.LegalMenus.push_back(ref);
  AddSubMenu(local, ref);
  // The persistent manager can be the local one, or absent. The comparison skips the first case
  // and AddSubMenu's null check covers the second.
  if (MenuManager* persistent = MenuManager::Instance(); persistent != local)
    AddSubMenu(persistent, ref);
}

}  // namespace scenes
