/*
 * Reacts to trigger contact with objects tagged "gameover": the object takes new_mat if it has a
 * mesh renderer and the material is set, and the device vibrates either way.
 */
#include "driving/player_1.h"

#include "platform/device.h"
#include "platform/log.h"

Player_1::Player_1() {
  Expose("Hand", &Player_1::Hand);
  Expose("ResetMaterial", &Player_1::ResetMaterial);
}

void Player_1::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag("gameover")) return;
  if (auto* renderer = other.gameObject().GetComponent<engine::MeshRenderer>())
    if (new_mat) renderer->SetSharedMaterial(new_mat);
  Hand();
  engine::Log::Info("newmaterial..");
}

void Player_1::Hand() { engine::Device::Vibrate(); }

void Player_1::ResetMaterial() {}
