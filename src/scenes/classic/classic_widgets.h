#pragma once
// The look shared by the classic scene set's screens: a full-screen canvas, titles, tinted
// caption buttons with hover and pressed shades, and lock badges.

#include <string>

#include "platform/scene.h"
#include "platform/ui.h"
#include "scenes/palette.h"
#include "scenes/widget_builders.h"

namespace scenes::classic {

using palette::kGold;
using palette::kGreen;
inline const engine::Color kBlue = engine::Color::Hex(0x2f6fd0);
inline const engine::Color kRed = engine::Color(0.62f, 0.18f, 0.18f, 1);
inline const engine::Color kSlate = engine::Color(0.2f, 0.24f, 0.32f, 1);
inline const engine::Color kPanel = engine::Color(0.07f, 0.09f, 0.14f, 0.92f);

/// A camera with a sky of two colours, so that the screen has a backdrop.
engine::GameObject& SkyCamera(engine::Color top, engine::Color horizon);
using widgets::ScreenCanvas;
/// A one-line bold label.
engine::Text* Caption(engine::GameObject& go, std::string text, int size,
                      engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
/// A big title at the top centre.
engine::Text* Title(engine::Transform& ui, const std::string& text, int size = 96);
/// A button whose picture is `color` when hovered, a shade darker at rest and darker still
/// while pressed, with a white caption.
engine::Button* CaptionButton(const std::string& name, const std::string& caption,
                              engine::Transform& parent, engine::Vector2 anchor,
                              engine::Vector2 size, engine::Vector2 position, engine::Color color,
                              int fontSize = 44);
/// A button that loads a scene of the build list directly.
engine::Button* SceneButton(const std::string& name, const std::string& caption,
                            const std::string& scene, engine::Transform& parent,
                            engine::Vector2 anchor, engine::Vector2 size, engine::Vector2 position,
                            engine::Color color, int fontSize = 44);
/// A dark veil with a padlock over its parent, letting clicks through when `passClicks`.
engine::GameObject& LockBadge(const std::string& name, engine::Transform& parent, bool passClicks);
/// A placeholder screen: a title, a line of text, and a panel for the caller's buttons.
engine::Transform& TitledScreen(const std::string& title, const std::string& line,
                                engine::Color top, engine::Color horizon);

}  // namespace scenes::classic
