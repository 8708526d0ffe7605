/*
 * Carries the tagged vehicle group across scene loads and picks the canvas's render mode every
 * frame from the active scene. Update also looks up the camera and the group again whenever their
 * references are empty.
 */
#include "driving/my_ui_camera_settings.h"

#include "platform/ui.h"

void MyUICameraSettings::Awake() {
  if (!allVehicals) allVehicals = engine::GameObject::FindWithTag("AllVehicals");
  if (allVehicals) engine::DontDestroyOnLoad(allVehicals.Get());
}

void MyUICameraSettings::Start() {
  if (!cam) cam = engine::Camera::main();
  // ab moves from 1 to 2, so this component shows the main menu at most once.
  if (ab == 1) {
    ab = 2;
    if (mainMenu) mainMenu->SetActive(true);
  }
}

void MyUICameraSettings::Update() {
  if (!cam) cam = engine::Camera::main();
  if (!allVehicals) allVehicals = engine::GameObject::FindWithTag("AllVehicals");
  auto* canvas = gameObject().GetComponent<engine::Canvas>();
  if (!canvas) return;
  if (engine::SceneManager::GetActiveSceneIndex() != kCameraCanvasScene) {
    canvas->renderMode = engine::RenderMode::ScreenSpaceOverlay;
  } else if (cam) {
    // Without a camera the canvas keeps the mode it had.
    canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = cam;
  }
}
