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

void BuildReplayViewer() {
  // Above the HUD, below the engine's overlays.
  Transform& canvas = widgets::ScreenCanvas("ReplayViewer", nullptr, 40);
  auto* viewer = canvas.gameObject().AddComponent<ReplayViewer>();

  engine::GameObject& banner = Widget("ReplayBanner", canvas, {0.5f, 1}, {300, 84}, {0, -150});
  Picture(banner, Color(0.75f, 0.1f, 0.1f, 0.85f));
  Label(widgets::Stretched("Text", banner.transform()), "REPLAY", 48);

  const struct {
    const char* name;
    const char* caption;
    void (ReplayViewer::*call)();
  } speeds[] = {{"Speed1x", "1x", &ReplayViewer::Speed1},
                {"Speed2x", "2x", &ReplayViewer::Speed2},
                {"Speed4x", "4x", &ReplayViewer::Speed4}};
  float x = -600;
  for (const auto& s : speeds) {
    engine::Button* b = widgets::MenuButton(s.name, s.caption, canvas, {1, 0}, {120, 90}, {x, 80},
                                            palette::kPlate, 40);
    b->onClick.AddCall(viewer, s.call);
    viewer->speedPlates.emplace_back(b->gameObject().GetComponent<engine::Image>());
    x += 140;
  }
  engine::Button* camera = widgets::MenuButton("ReplayCamera", "CHASE", canvas, {1, 0}, {200, 90},
                                               {-140, 80}, palette::kSteel, 36);
  camera->onClick.AddCall(viewer, &ReplayViewer::SwitchCamera);
  viewer->cameraText = camera->gameObject().GetComponentInChildren<engine::Text>();
  widgets::MenuButton("ReplayBack", "BACK", canvas, {0, 0}, {200, 90}, {160, 80}, palette::kSteel,
                      36)
      ->onClick.AddCall(viewer, &ReplayViewer::Back);
  Label(Widget("ReplayKeys", canvas, {1, 0}, {700, 40}, {-390, 150}),
        "1 / 2 / 4: SPEED    C: CAMERA    DRAG: TURN", 24)
      ->color = palette::kMuted;
}

}  // namespace scenes
