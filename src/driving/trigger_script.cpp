/*
 * Turns objects tagged gameover blue on a collision or a trigger contact and logs it; a
 * gamecomplete trigger is logged and nothing more.
 */
#include "driving/trigger_script.h"

#include "platform/log.h"

namespace {

void MakeBlue(engine::GameObject& object) {
  if (auto* renderer = object.GetComponent<engine::MeshRenderer>())
    if (engine::Material* m = renderer->material()) m->color = engine::Color(0, 0, 1);
}

}  // namespace

// A collision may carry no object, hence the null test before the tag is read; the trigger
// callback gets a reference instead.
void Trigger_Script::OnCollisionEnter(engine::Collision& collision) {
  if (!collision.gameObject || !collision.gameObject->CompareTag("gameover")) return;
  MakeBlue(*collision.gameObject);
  engine::Log::Info("Trigger....");
}

void Trigger_Script::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& object = other.gameObject();
  if (object.CompareTag("gameover")) {
    MakeBlue(object);
    engine::Log::Info("trigger");
  } else if (object.CompareTag("gamecomplete")) {
    engine::Log::Info("complete");
  }
}

engine::Routine Trigger_Script::FadeOut() {
  co_await engine::wait::seconds(0.5f);
  triger = true;
}
