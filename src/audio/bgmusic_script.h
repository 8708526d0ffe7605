#pragma once
// The persistent music player: loops a random track at the music volume and picks a new
// one when a level run asks for it. Place it only in a scene that is loaded once.

#include <vector>

#include "platform/audio.h"
#include "platform/scene.h"

class BGMUSICScript : public engine::Component {
 public:
  std::vector<engine::AudioClipRef> MainMenuSound;
  /// Set by the level run when it starts to ask for a new track.
  static inline bool CanChangeMusic = false;

  void Start() override;
  void Update() override;
  void ChangeMusic();

  /// The engine quality level for a saved quality index, or -1 to leave it unchanged.
  static int QualityLevelFor(int qualityIndex);

 private:
  void GiveRandomTrack();
  engine::Ref<engine::AudioSource> source;
  engine::AudioClipRef next_;  // the track that follows once the playing one is quiet
};
