#include "scenes/replay_viewer_screen.h"

#include <string>

#include "driving/replay_viewer.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "scenes/front_widgets.h"
#include "scenes/palette.h"
#include "scenes/widget_builders.h"

namespace scenes {

using engine::Color;
using engine::Transform;
using widgets::Label;
using widgets::Picture;
using widgets::Widget;

namespace {
constexpr float kRowY = 150;  // the bottom edge of the buttons
}  // namespace

void BuildReplayViewer() {
  // Above the HUD, below the engine's overlays.
  Transform& canvas = widgets::ScreenCanvas("ReplayViewer", nullptr, 40);
  auto* viewer = canvas.gameObject().AddComponent<ReplayViewer>();

  // Under the HUD's level and speed, clear of its clock and track bar.
  engine::GameObject& banner = Widget("ReplayBanner", canvas, {0, 1}, {240, 72}, {150, -340});
  Picture(banner, Color(0.75f, 0.1f, 0.1f, 0.85f));
  viewer->bannerText = Label(widgets::Stretched("Text", banner.transform()), "REPLAY", 44);

  const struct {
    const char* name;
    const char* caption;
    void (ReplayViewer::*call)();
  } speeds[] = {{"Speed1x", "1x", &ReplayViewer::Speed1},
                {"Speed2x", "2x", &ReplayViewer::Speed2},
                {"Speed4x", "4x", &ReplayViewer::Speed4}};
  // Right-aligned rows, above the driving banner's strip at the bottom centre.
  float x = -570;
  for (const auto& s : speeds) {
    engine::Button* b = widgets::MenuButton(s.name, s.caption, canvas, {1, 0}, {120, 90},
                                            {x, kRowY}, palette::kPlate, 40);
    b->onClick.AddCall(viewer, s.call);
    viewer->speedPlates.emplace_back(b->gameObject().GetComponent<engine::Image>());
    x += 140;
  }
  engine::Button* camera = widgets::MenuButton("ReplayCamera", "CHASE", canvas, {1, 0}, {200, 90},
                                               {-60, kRowY}, palette::kSteel, 36);
  camera->onClick.AddCall(viewer, &ReplayViewer::SwitchCamera);
  viewer->cameraText = camera->gameObject().GetComponentInChildren<engine::Text>();
  widgets::MenuButton("ReplayBack", "BACK", canvas, {0, 0}, {200, 90}, {60, kRowY}, palette::kSteel,
                      36)
      ->onClick.AddCall(viewer, &ReplayViewer::Back);
  // Over the row of buttons it explains, as wide as the row, on a plate of its own: the
  // road's barriers pass behind it.
  engine::GameObject& keys = Widget("ReplayKeys", canvas, {1, 0}, {690, 50}, {-60, kRowY + 100});
  Picture(keys, palette::kPanel);
  Label(widgets::Stretched("Text", keys.transform()), "KEYS 1 2 4: SPEED   C: CAMERA   DRAG: TURN",
        24)
      ->color = palette::kMuted;
}

}  // namespace scenes
