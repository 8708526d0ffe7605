#include "platform/audio.h"

#include <cmath>

#include "platform/clock.h"

namespace engine {

void AudioSource::Play() {
  if (!clip) return;
  playing_ = true;
  time_ = 0.0f;
  ++playCount_;
}

void AudioSource::Stop() {
  playing_ = false;
  time_ = 0.0f;
}

void AudioSource::Update() {
  if (!playing_ || !clip) return;
  // Sound runs in real time: a paused game clock does not stop it.
  time_ += Time::unscaledDeltaTime * std::fabs(pitch);
  if (time_ < clip->length) return;
  if (loop && clip->length > 0.0f) {
    time_ = std::fmod(time_, clip->length);
  } else {
    playing_ = false;
    time_ = 0.0f;
  }
}

}  // namespace engine
