/*
 * Expands a pattern's braced words from a fixed table and writes the result to a text. The device
 * last written for is remembered, so Update rewrites only when the device in use differs from it.
 */
#include "menu/device_prompt_text.h"

#include <array>
#include <utility>

using engine::InputDevice;

namespace {

struct Words {
  std::string_view name;
  // Mouse, keyboard, gamepad, touch: the order of InputDevice.
  std::array<std::string_view, 4> byDevice;
};

constexpr Words kWords[] = {
    {"TAP", {"CLICK", "PRESS ENTER", "PRESS A", "TAP"}},
    {"TAP_ON", {"CLICK", "PRESS ENTER ON", "PRESS A ON", "TAP"}},
    // The mouse does not drive: a player at a mouse drives with the keys.
    {"PEDAL", {"UP / W", "UP / W", "RT", "THE PEDAL"}},
    {"NITRO", {"SPACE", "SPACE", "RB", "NITRO"}},
};

const Words* Find(std::string_view name) {
  for (const Words& w : kWords)
    if (w.name == name) return &w;
  return nullptr;
}

}  // namespace

// Copies plain stretches and swaps known words: "HOLD {PEDAL} TO DRIVE" for a gamepad, slot 2,
// gives "HOLD RT TO DRIVE".
std::string DevicePromptText::Expand(std::string_view pattern, InputDevice device) {
  const auto slot = static_cast<size_t>(device);
  std::string out;
  out.reserve(pattern.size() + 16);
  size_t i = 0;
  while (i < pattern.size()) {
    size_t open = pattern.find('{', i);
    size_t close = open == std::string_view::npos ? open : pattern.find('}', open);
    // Also reached when no opening brace is left, since close then takes the same npos; an
    // unclosed brace is copied as it stands.
    if (close == std::string_view::npos) {
      out.append(pattern.substr(i));
      break;
    }
    out.append(pattern.substr(i, open - i));
    const Words* words = Find(pattern.substr(open + 1, close - open - 1));
    if (words && slot < words->byDevice.size()) {
      out.append(words->byDevice[slot]);
    } else {
      out.append(pattern.substr(open, close - open + 1));
    }
    i = close + 1;
  }
  return out;
}

DevicePromptText& DevicePromptText::Attach(engine::Text& text, std::string pattern) {
  auto* prompt = text.gameObject().AddComponent<DevicePromptText>();
  prompt->target = engine::Ref<engine::Text>(&text);
  prompt->Template = std::move(pattern);
  // Needed because the pattern is set only after AddComponent returns, so an earlier refresh would
  // have found it empty.
  prompt->Refresh();
  return *prompt;
}

void DevicePromptText::OnEnable() {
  shown_.reset();
  Refresh();
}

void DevicePromptText::Update() {
  // An empty shown_ differs from every device, so a refresh that found no pattern or no text is
  // tried again each frame.
  if (shown_ != engine::Input::LastDevice()) Refresh();
}

void DevicePromptText::Refresh() {
  if (Template.empty()) return;
  engine::Text* text = target.Get();
  if (!text) text = gameObject().GetComponent<engine::Text>();
  if (!text) return;
  InputDevice device = engine::Input::LastDevice();
  text->text = Expand(Template, device);
  shown_ = device;
}
