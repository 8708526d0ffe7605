#include "scenes/loading_screen.h"

#include "menu/loading_script.h"
#include "menu/loading_spinner.h"
#include "platform/ui.h"
#include "scenes/widget_builders.h"

namespace scenes {
namespace {

using engine::Color;
using engine::GameObject;
using widgets::Label;
using widgets::Stretched;
using widgets::Widget;

// Above the menus, the HUD and the result screens.
constexpr int kLoadingSortingOrder = 100;

}  // namespace

LoadingScreenParts BuildLoadingScreen(engine::Transform& parent) {
  GameObject& screenObject = engine::CreateGameObject("LoadingScreen", &parent);
  auto* screen = screenObject.AddComponent<LoadingScript>();

  engine::Transform& ui =
      widgets::ScreenCanvas("LoadingCanvas", &screenObject.transform(), kLoadingSortingOrder);

  // Opaque and a click target: nothing behind it is seen or pressed while it is up.
  GameObject& backdrop = Stretched("Backdrop", ui);
  backdrop.AddComponent<engine::Image>(Color::Hex(0x0e131d));

  const Color accent = Color::Hex(0xf2b880);
  Label(Widget("Title", ui, {0.5f, 0.5f}, {1400, 200}, {0, 160}), "GEARLINE", 150);
  Widget("Underline", ui, {0.5f, 0.5f}, {520, 8}, {0, 40}).AddComponent<engine::Image>(accent);

  GameObject& spinner = Widget("Spinner", ui, {0.5f, 0.5f}, {130, 130}, {0, -110});
  auto* ring =
      spinner.AddComponent<engine::Image>(Color(1, 1, 1, 0.15f), engine::sprites::Get("Ring"));
  ring->raycastTarget = false;
  GameObject& arc = Stretched("SpinnerArc", spinner.transform());
  auto* arcImage = arc.AddComponent<engine::Image>(accent, engine::sprites::Get("Ring"));
  arcImage->type = engine::ImageType::Filled;
  arcImage->fillMethod = engine::FillMethod::Radial360;
  arcImage->fillOrigin = engine::fill_origin::Top360;
  arcImage->fillAmount = 0.3f;
  arcImage->raycastTarget = false;
  arc.AddComponent<LoadingSpinner>();

  // The main-menu marker: shown by the marker component only while the main menu is the
  // active scene, so a run's quick switches (pause, results) show just the name and spinner.
  GameObject& marker = Stretched("Loading", ui);
  Label(Widget("Caption", marker.transform(), {0.5f, 0.5f}, {900, 70}, {0, -240}), "LOADING", 40)
      ->color = Color(1, 1, 1, 0.85f);
  Label(Widget("Tip", marker.transform(), {0.5f, 0}, {1600, 60}, {0, 90}),
        "TIP: NITRO DOES NOT REFILL DURING A RUN - SAVE IT FOR THE LAST STRAIGHT", 28)
      ->color = Color(1, 1, 1, 0.6f);

  screenObject.SetActive(false);
  return {screen, &marker};
}

}  // namespace scenes
