/*
 * Assembles the common screen widgets from engine components. Widget, Stretched and ScreenCanvas
 * create objects with a rect, while Picture and Label add a graphic to an object that already
 * exists. MenuButton combines them into a finished control.
 */
#include "scenes/widget_builders.h"

namespace scenes::widgets {

engine::GameObject& Widget(const std::string& name, engine::Transform& parent,
                           engine::Vector2 anchor, engine::Vector2 size, engine::Vector2 position) {
  engine::GameObject& go = engine::CreateGameObject(name, &parent);
  go.AddComponent<engine::RectTransform>()->Anchor(anchor, size, position);
  return go;
}

engine::Transform& ScreenCanvas(const std::string& name, engine::Transform* parent,
                                int sortingOrder) {
  engine::GameObject& go = engine::CreateGameObject(name, parent);
  go.AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
  go.AddComponent<engine::RectTransform>()->Stretch();
  return go.transform();
}

engine::GameObject& Stretched(const std::string& name, engine::Transform& parent) {
  engine::GameObject& go = engine::CreateGameObject(name, &parent);
  go.AddComponent<engine::RectTransform>()->Stretch();
  return go;
}

// Adds to `go` without creating an object, so the rect must come from the caller, as it does in
// MenuButton.
engine::Image* Picture(engine::GameObject& go, engine::Color color, const char* sprite) {
  auto* image = go.AddComponent<engine::Image>(color, engine::sprites::Get(sprite));
  image->type = engine::ImageType::Sliced;
  return image;
}

engine::Text* Label(engine::GameObject& go, std::string text, int size, engine::TextAnchor align) {
  auto* t = go.AddComponent<engine::Text>(std::move(text), size, align);
  t->color = engine::Color::White();
  t->fontStyle = engine::FontStyle::Bold;
  // Without this the caption, which covers the whole button in MenuButton, could take the pointer
  // in place of the plate.
  t->raycastTarget = false;
  return t;
}

// The plate holds the image and the Button; the caption is a child stretched over it, so it
// follows the plate's size.
engine::Button* MenuButton(const std::string& name, const std::string& caption,
                           engine::Transform& parent, engine::Vector2 anchor, engine::Vector2 size,
                           engine::Vector2 position, engine::Color color, int fontSize) {
  engine::GameObject& go = Widget(name, parent, anchor, size, position);
  Picture(go, color);
  Label(Stretched("Caption", go.transform()), caption, fontSize);
  auto* button = go.AddComponent<engine::Button>();
  // Channels above 1 are meant here: they lighten the plate, while 0.65 darkens it.
  button->colors.highlightedColor = engine::Color(1.2f, 1.2f, 1.2f, 1);
  button->colors.pressedColor = engine::Color(0.65f, 0.65f, 0.65f, 1);
  return button;
}

}  // namespace scenes::widgets
