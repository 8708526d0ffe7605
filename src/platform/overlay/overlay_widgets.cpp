/*
 * Builds overlay widgets as ordinary scene objects, each with a RectTransform placed by anchor,
 * size and position. ModalRoot makes the canvas and its dimmer, and the other builders hang their
 * objects under the parent they are given. ActionButton is a Panel with a caption child and a
 * Button that tints the panel's image.
 */
#include "platform/overlay/overlay_widgets.h"

namespace engine::overlay {

GameObject& ModalRoot(const std::string& name, int sortingOrder) {
  GameObject& root = CreateGameObject(name);
  root.AddComponent<RectTransform>()->Stretch();
  root.AddComponent<Canvas>()->sortingOrder = sortingOrder;
  GameObject& dim = CreateGameObject("Blocker", &root.transform());
  dim.AddComponent<RectTransform>()->Stretch();
  dim.AddComponent<Image>(Color(0.02f, 0.03f, 0.06f, 0.72f));
  return root;
}

GameObject& Panel(const std::string& name, Transform& parent, Vector2 anchor, Vector2 size,
                  Vector2 position, Color color, const char* sprite) {
  GameObject& go = CreateGameObject(name, &parent);
  go.AddComponent<RectTransform>()->Anchor(anchor, size, position);
  auto* image = go.AddComponent<Image>(color, sprites::Get(sprite));
  image->type = ImageType::Sliced;
  return go;
}

Text* Label(const std::string& name, Transform& parent, Vector2 anchor, Vector2 size,
            Vector2 position, std::string text, int fontSize, TextAnchor align, Color color,
            bool bold) {
  GameObject& go = CreateGameObject(name, &parent);
  go.AddComponent<RectTransform>()->Anchor(anchor, size, position);
  auto* t = go.AddComponent<Text>(std::move(text), fontSize, align);
  t->color = color;
  t->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
  t->raycastTarget = false;
  // The text may shrink to fit its box, down to two thirds of the requested size in whole numbers:
  // 50 gives 33, 36 gives 24.
  t->resizeTextForBestFit = true;
  t->resizeTextMaxSize = fontSize;
  t->resizeTextMinSize = fontSize * 2 / 3;
  return t;
}

Button* ActionButton(const std::string& name, Transform& parent, Vector2 anchor, Vector2 size,
                     Vector2 position, const std::string& caption, Color color, int fontSize) {
  GameObject& go = Panel(name, parent, anchor, size, position, color);
  GameObject& text = CreateGameObject("Caption", &go.transform());
  text.AddComponent<RectTransform>()->Stretch();
  auto* t = text.AddComponent<Text>(caption, fontSize, TextAnchor::MiddleCenter);
  t->color = Color::White();
  t->fontStyle = FontStyle::Bold;
  // The caption covers the whole button, so it must let pointers through for them to land on the
  // button's own image.
  t->raycastTarget = false;
  auto* button = go.AddComponent<Button>();
  // The state colours below act on this image, so the panel's colour shows in full only under the
  // white highlight tint.
  button->targetGraphic = go.GetComponent<Image>();
  button->colors.normalColor = Color(0.78f, 0.78f, 0.78f, 1);
  button->colors.highlightedColor = Color::White();
  button->colors.pressedColor = Color(0.55f, 0.55f, 0.55f, 1);
  button->colors.disabledColor = Color(0.5f, 0.5f, 0.5f, 0.5f);
  return button;
}

}  // namespace engine::overlay
