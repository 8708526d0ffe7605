/*
 * Keeps one toast object outside the scenes and shows, times and hides it. Show builds the object
 * when there is none, sets the text and restarts the countdown; ToastSystem runs that countdown by
 * unscaled time and turns failed links into toasts. All of it shares one process-wide state, which
 * refers to the object and its text, so a later Show reuses both.
 */
#include "platform/toast.h"

#include <utility>

#include "platform/clock.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace engine {
namespace {

constexpr int kToastSortingOrder = 1100;  // above the native dialog

struct ToastState {
  Ref<GameObject> object;
  Ref<Text> text;
  float remaining = 0;
};

ToastState& S() {
  static ToastState state;
  return state;
}

GameObject& Build(ToastState& s) {
  GameObject& root = CreateGameObject("Toast");
  root.AddComponent<RectTransform>()->Stretch();
  root.AddComponent<Canvas>()->sortingOrder = kToastSortingOrder;
  GameObject& plate = CreateGameObject("Plate", &root.transform());
  plate.AddComponent<RectTransform>()->Anchor({0.5f, 0}, {1200, 96}, {0, 250});
  auto* back =
      plate.AddComponent<Image>(Color(0.05f, 0.06f, 0.09f, 0.88f), sprites::Get("UISprite"));
  back->type = ImageType::Sliced;
  back->raycastTarget = false;
  GameObject& label = CreateGameObject("Text", &root.transform());
  label.AddComponent<RectTransform>()->Anchor({0.5f, 0}, {1140, 96}, {0, 250});
  auto* text = label.AddComponent<Text>("", 40, TextAnchor::MiddleCenter);
  text->color = Color::White();
  text->fontStyle = FontStyle::Bold;
  text->raycastTarget = false;
  text->horizontalOverflow = HorizontalWrapMode::Overflow;  // one line, smaller when long
  text->resizeTextForBestFit = true;
  text->resizeTextMaxSize = 40;
  text->resizeTextMinSize = 24;
  DontDestroyOnLoad(&root);
  s.object = Ref<GameObject>(&root);
  s.text = Ref<Text>(text);
  return root;
}

}  // namespace

void Toast::Show(std::string text, float seconds) {
  Log::Info("toast: ", text);
  if (!World::Current()) return;
  ToastState& s = S();
  GameObject* root = s.object.Get();
  // Either reference coming up empty means a rebuild, so the text can be written below without
  // another check.
  if (!root || !s.text) root = &Build(s);
  s.text->text = std::move(text);
  root->SetActive(true);
  s.remaining = seconds;
}

bool Toast::Showing() {
  const GameObject* root = S().object.Get();
  return root && root->activeSelf();
}

std::string Toast::CurrentText() {
  if (!Showing() || !S().text) return {};
  return S().text->text;
}

void Toast::Tick(float seconds) {
  ToastState& s = S();
  if (!Showing()) return;
  s.remaining -= seconds;
  if (s.remaining <= 0) s.object->SetActive(false);
}

// Only the references and the remaining time are dropped; the object itself is not destroyed here.
void Toast::Reset() { S() = ToastState{}; }

ToastSystem::ToastSystem() { Toast::Reset(); }

void ToastSystem::BeforeUpdate() {
  // Time passes before the links are looked at, so a toast shown here keeps its full seconds
  // instead of losing this frame's delta.
  Toast::Tick(Time::unscaledDeltaTime);
  if (!Device::TakeFailedLinks().empty()) Toast::Show(Toast::kLinkFailedText);
}

}  // namespace engine
