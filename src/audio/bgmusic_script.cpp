#include "audio/bgmusic_script.h"

#include <random>

#include "progress/data_centre.h"

#if __has_include("platform/render.h")
#include "platform/render.h"
#define GEARLINE_HAS_QUALITY 1
#endif

namespace {

std::mt19937& Random() {
  static std::mt19937 random{std::random_device{}()};
  return random;
}

}  // namespace

void BGMUSICScript::Start() {
  CanChangeMusic = false;
  engine::DontDestroyOnLoad(&gameObject());
  source = gameObject().GetComponent<engine::AudioSource>();
  int level = QualityLevelFor(DataCentre::Quality_Level);
#ifdef GEARLINE_HAS_QUALITY
  if (level >= 0) engine::QualitySettings::SetQualityLevel(level);
#else
  (void)level;
#endif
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
    case 0: return 1;
    case 1: return 3;
    case 2: return 5;
    default: return -1;
  }
}

void BGMUSICScript::SeedRandom(unsigned seed) { Random().seed(seed); }

void BGMUSICScript::GiveRandomTrack() {
  if (!source || MainMenuSound.empty()) return;
  std::uniform_int_distribution<size_t> pick(0, MainMenuSound.size() - 1);
  source->clip = MainMenuSound[pick(Random())];
  // A new track replaces the old one and starts from its beginning (the per-frame step
  // starts a source that is not playing).
  source->Stop();
}
