/*
 * Builds the common parts of the classic screens on top of the general widget builders. The
 * helpers stack: SceneButton extends CaptionButton, which writes its text through Caption, and
 * TitledScreen joins a sky camera, a canvas, a title and a panel. Each returns the piece a caller
 * is likely to go on with, such as a button to bind or a transform to fill.
 */
#include "scenes/classic/classic_widgets.h"

#include <utility>

#include "platform/render.h"
#include "scenes/widget_builders.h"

namespace scenes::classic {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using widgets::Picture;
using widgets::Stretched;
using widgets::Widget;

// The horizon colour doubles as the fog colour so that the two blend. Only the colour is set;
// whether fog is on is left alone.
GameObject& SkyCamera(Color top, Color horizon) {
  engine::Environment& env = engine::SceneEnvironment();
  env.skyTop = top;
  env.skyHorizon = horizon;
  env.fogColor = horizon;
  GameObject& camera = engine::CreateGameObject("Main Camera");
  camera.tag = "MainCamera";
  camera.AddComponent<engine::Camera>()->fieldOfView = 45.0f;
  return camera;
}

engine::Text* Caption(GameObject& go, std::string text, int size, engine::TextAnchor align) {
  engine::Text* label = widgets::Label(go, std::move(text), size, align);
  // Overflow keeps a text wider than its rect on one line instead of wrapping it.
  label->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  return label;
}

engine::Text* Title(Transform& ui, const std::string& text, int size) {
  return Caption(Widget("Title", ui, {0.5f, 1}, {1600, 150}, {0, -40}), text, size);
}

engine::Button* CaptionButton(const std::string& name, const std::string& caption,
                              Transform& parent, Vector2 anchor, Vector2 size, Vector2 position,
                              Color color, int fontSize) {
  GameObject& go = Widget(name, parent, anchor, size, position);
  Picture(go, color);
  auto* button = go.AddComponent<engine::Button>();
  // These shades tint the picture's own colour, so white shows it unchanged and 0.84 darkens it
  // slightly.
  button->colors.normalColor = Color(0.84f, 0.84f, 0.84f, 1);
  button->colors.highlightedColor = Color::White();
  button->colors.pressedColor = Color(0.58f, 0.58f, 0.58f, 1);
  button->colors.disabledColor = Color(0.5f, 0.5f, 0.5f, 0.6f);
  Caption(Stretched("Caption", go.transform()), caption, fontSize);
  return button;
}

engine::Button* SceneButton(const std::string& name, const std::string& caption,
                            const std::string& scene, Transform& parent, Vector2 anchor,
                            Vector2 size, Vector2 position, Color color, int fontSize) {
  engine::Button* button =
      CaptionButton(name, caption, parent, anchor, size, position, color, fontSize);
  // The name is captured by copy, because the click comes long after the reference parameter has
  // gone.
  button->onClick.AddListener([scene] { engine::SceneManager::LoadScene(scene); });
  return button;
}

GameObject& LockBadge(const std::string& name, Transform& parent, bool passClicks) {
  GameObject& veil = Stretched(name, parent);
  engine::Image* dark = Picture(veil, Color(0.03f, 0.04f, 0.07f, 0.72f));
  // Only the veil decides whether clicks reach the parent; the padlock never catches them.
  dark->raycastTarget = !passClicks;
  auto* padlock =
      Widget("Padlock", veil.transform(), {1, 1}, {56, 56}, {-8, -8})
          .AddComponent<engine::Image>(Color(1, 1, 1, 0.92f), engine::sprites::Get("Lock"));
  padlock->preserveAspect = true;
  padlock->raycastTarget = false;
  return veil;
}

Transform& TitledScreen(const std::string& title, const std::string& line, Color top,
                        Color horizon) {
  SkyCamera(top, horizon);
  Transform& ui = ScreenCanvas("Canvas");
  GameObject& panel = Widget("Panel", ui, {0.5f, 0.5f}, {1100, 620}, {0, -20});
  Picture(panel, kPanel);
  Title(ui, title);
  Caption(Widget("Line", panel.transform(), {0.5f, 1}, {1000, 100}, {0, -60}), line, 40)->color =
      Color(1, 1, 1, 0.8f);
  // Callers place their buttons relative to this panel, not to the canvas that holds the title.
  return panel.transform();
}

}  // namespace scenes::classic
