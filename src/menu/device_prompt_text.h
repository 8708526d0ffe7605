#pragma once
// A text that names what to press on the device the player uses now, rewritten from its
// pattern whenever the last used device changes. The pattern's words in braces become:
//   {TAP}     TAP / CLICK / PRESS ENTER / PRESS A          ("{TAP} TO PLAY")
//   {TAP_ON}  TAP / CLICK / PRESS ENTER ON / PRESS A ON    ("{TAP_ON} NEXT TO ...")
//   {PEDAL}   THE PEDAL / UP / W / RT                      ("HOLD {PEDAL} TO DRIVE")
//   {NITRO}   NITRO / SPACE / RB                           ("PRESS {NITRO} FOR A BOOST!")
// for touch, mouse or keyboard (driving words are the keyboard's for both), and a gamepad.
// On touch the pattern reads as the touch screen's own text.

#include <optional>
#include <string>
#include <string_view>

#include "platform/input.h"
#include "platform/scene.h"
#include "platform/ui.h"

class DevicePromptText : public engine::Component {
 public:
  /// The text with the device's words in braces; nothing is rewritten while it is empty.
  std::string Template;
  /// The text rewritten; the object's own Text when not set.
  engine::Ref<engine::Text> target;

  void OnEnable() override;
  void Update() override;

  /// `pattern` with the words for `device`; a word in braces it does not know stays as it is.
  static std::string Expand(std::string_view pattern, engine::InputDevice device);
  /// Puts a prompt on `text`'s object and writes the text for the device in use now.
  static DevicePromptText& Attach(engine::Text& text, std::string pattern);

 private:
  void Refresh();

  std::optional<engine::InputDevice> shown_;
};
