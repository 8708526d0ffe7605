#pragma once
// Sound sources. This first cut keeps the state only (what plays, how loud, for how long),
// which is all the headless target needs; the desktop backend adds the mixing.

#include <memory>
#include <string>

#include "platform/scene.h"

namespace engine {

/// A sound by name and length; the samples come with the audio backend.
struct AudioClip {
  std::string name;
  float length = 1.0f;  ///< seconds at pitch 1
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

class AudioSource : public Component {
 public:
  AudioClipRef clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool mute = false;

  /// Starts the clip from its beginning (a playing source restarts).
  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  /// Seconds into the clip.
  float time() const { return time_; }
  /// How many times Play() started the clip.
  int playCount() const { return playCount_; }

  void Update() override;
  void OnDisable() override { Stop(); }

 private:
  bool playing_ = false;
  float time_ = 0.0f;
  int playCount_ = 0;
};

}  // namespace engine
