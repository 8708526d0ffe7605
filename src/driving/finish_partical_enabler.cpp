/*
 * Eases its own object towards the player's target pose while the camera may move, and switches
 * that object off after a finish. The finish flag is read only in OnEnable(), so the object has to
 * be enabled after the finish for the timer to start.
 */
#include "driving/finish_partical_enabler.h"

#include "driving/playercontroller.h"
#include "platform/math.h"

void FinishParticalEnabler::OnEnable() {
  if (!FinishParticals) FinishParticals = engine::GameObject::FindWithTag("FinishParticals");
  if (playercontroller::isFinish) StartCoroutine(HideLater());
}

engine::Routine FinishParticalEnabler::HideLater() {
  // Waits in real time, so a slowed or paused game clock does not stretch the three seconds.
  co_await engine::wait::realtime(3.0f);
  gameObject().SetActive(false);
}

void FinishParticalEnabler::Start() {
  if (engine::GameObject* player = engine::GameObject::FindWithTag("Player"))
    targetPosition = player->transform().position();
}

void FinishParticalEnabler::Update() {
  if (!playercontroller::canCameraMove || !playercontroller::instance) return;
  // Eases toward the vehicle's target pose: a small share of the remaining gap every frame.
  playercontroller& player = *playercontroller::instance;
  engine::Transform& t = transform();
  t.SetPosition(t.position() + (player.targetPosition - t.position()) * 0.006f);
  // Each difference is wrapped before scaling because Euler angles jump at a full turn: from 350
  // to 10 degrees the plain difference is -340.
  engine::Vector3 now = t.eulerAngles();
  engine::Vector3 goal = player.targetRotation.EulerAngles();
  currentangel = {now.x + engine::mathf::WrapAngle(goal.x - now.x) * 0.005f,
                  now.y + engine::mathf::WrapAngle(goal.y - now.y) * 0.005f,
                  now.z + engine::mathf::WrapAngle(goal.z - now.z) * 0.005f};
  t.SetEulerAngles(currentangel);
}

// Hides just the group's first child; the group object itself stays active.
void FinishParticalEnabler::OnDisable() {
  if (!FinishParticals) return;
  if (engine::Transform* first = FinishParticals->transform().GetChild(0))
    first->gameObject().SetActive(false);
}
