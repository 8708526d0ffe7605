/*
 * Copies the sound volume once; later setting changes don't reach this source.
 */
#include "audio/sound_script.h"

#include "platform/audio.h"
#include "progress/data_centre.h"

void SOUNDScript::Start() {
  if (auto* source = gameObject().GetComponent<engine::AudioSource>()) {
    source->volume = DataCentre::SOUND;
  }
}
