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
  source->volume = DataCentre::MUSIC;
  if (CanChangeMusic) ChangeMusic();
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
  source->clip = MainMenuSound[static_cast<size_t>(pick)];
  // A new track replaces the old one and starts from its beginning (the per-frame step
  // starts a source that is not playing).
  source->Stop();
}
