#include "audio/bgmusic_script.h"

#include "platform/random.h"
#include "platform/render.h"
#include "progress/data_centre.h"

void BGMUSICScript::Start() {
  CanChangeMusic = false;
  engine::DontDestroyOnLoad(&gameObject());
  source = gameObject().GetComponent<engine::AudioSource>();
  if (source) source->group = engine::AudioGroup::Music;
  int level = QualityLevelFor(DataCentre::Quality_Level);
  if (level >= 0) engine::QualitySettings::SetQualityLevel(level);
  GiveRandomTrack();
}

void BGMUSICScript::Update() {
  if (!source) return;
  if (CanChangeMusic) {
    ChangeMusic();
  } else if (next_) {
    // Silenced a frame ago (the mixer eases a gain change over its next block): no click.
    source->clip = std::move(next_);
    next_.reset();
    source->Stop();
  }
  source->volume = next_ ? 0.0f : DataCentre::MUSIC;
  if (!source->isPlaying()) source->Play();
}

void BGMUSICScript::ChangeMusic() {
  CanChangeMusic = false;
  GiveRandomTrack();
}

int BGMUSICScript::QualityLevelFor(int qualityIndex) {
  switch (qualityIndex) {
    case 0:
      return 1;
    case 1:
      return 3;
    case 2:
      return 5;
    default:
      return -1;
  }
}

void BGMUSICScript::GiveRandomTrack() {
  if (!source || MainMenuSound.empty()) return;
  int pick = engine::Random::Range(0, static_cast<int>(MainMenuSound.size()));
  engine::AudioClipRef track = MainMenuSound[static_cast<size_t>(pick)];
  // A new track replaces the old one and starts from its beginning (the per-frame step
  // starts a source that is not playing). A playing one goes quiet first and stops in the
  // next frame: cut off mid-wave it would click.
  if (source->isPlaying() && !source->mute && source->volume > 0) {
    next_ = std::move(track);
    return;
  }
  source->clip = std::move(track);
  source->Stop();
}
