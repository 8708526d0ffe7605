#include "driving/drag_camera.h"

DragCamera::DragCamera() { Expose("EnableDrag", &DragCamera::EnableDrag); }

void DragCamera::Start() { StartCoroutine(FindCamera()); }

void DragCamera::EnableDrag(bool) {}

engine::Routine DragCamera::FindCamera() {
  // The camera may be built later in the same frame.
  co_await engine::wait::endOfFrame();
  if (!cm) {
    if (engine::GameObject* camera = engine::GameObject::Find("Camera-4-Orbit"))
      cm = camera->GetComponent<CameraMove>();
  }
  if (!cm) SetEnabled(false);
}
