#pragma once
// Small builders for screen widgets on the 1920 x 1080 reference canvas, shared by the
// scenes' screens.

#include <string>

#include "platform/scene.h"
#include "platform/ui.h"

namespace scenes::widgets {

/// An object with a rect anchored at `anchor` (0-1 on each axis) of its parent.
engine::GameObject& Widget(const std::string& name, engine::Transform& parent,
                           engine::Vector2 anchor, engine::Vector2 size,
                           engine::Vector2 position = {});
/// A screen-overlay canvas filling the window, under `parent` when given; its transform.
engine::Transform& ScreenCanvas(const std::string& name, engine::Transform* parent = nullptr,
                                int sortingOrder = 0);
/// An object whose rect fills its parent's.
engine::GameObject& Stretched(const std::string& name, engine::Transform& parent);
/// A sliced image of the built-in rounded sprite.
engine::Image* Picture(engine::GameObject& go, engine::Color color,
                       const char* sprite = "UISprite");
/// White bold text that lets clicks through to what is under it.
engine::Text* Label(engine::GameObject& go, std::string text, int size,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter);

/// A button on a rounded plate with a centred caption, brighter under the pointer and darker
/// while pressed.
engine::Button* MenuButton(const std::string& name, const std::string& caption,
                           engine::Transform& parent, engine::Vector2 anchor, engine::Vector2 size,
                           engine::Vector2 position, engine::Color color, int fontSize = 40);

}  // namespace scenes::widgets
