#pragma once
// The persistent sound player. Callers reach it by sending the message "play" with a sound
// name to the object named "AudioManager".

#include <string>
#include <vector>

#include "audio/sound.h"
#include "menu/singleton.h"
#include "platform/scene.h"

class AudioManager : public Singleton<AudioManager> {
 public:
  static constexpr const char* kObjectName = "AudioManager";

  AudioManager();

  std::vector<Sound> sounds;
  /// The registered player (the one `Singleton` keeps), under the name callers know.
  static inline engine::Ref<AudioManager>& instance = _instance;

  void Awake() override;
  /// Plays the first sound of that name from its beginning, at the sound volume.
  void play(std::string name);

  /// The names of the sounds started, in order (for scripts and tests).
  static const std::vector<std::string>& PlayLog();
  static void ClearPlayLog();
};
