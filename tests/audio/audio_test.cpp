/*
 * Checks sound effects and music by stepping a test world frame by frame and reading the state of
 * the audio sources. The sound tests load a scene that builds one player with three entries and
 * then play them by name; the music tests put a source and the music script on one object.
 * Volumes, the track-change flag, the quality index and the play log are static state, so a test
 * sets or clears what it depends on before the call or frame that reads it.
 */
#include "platform/audio.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "audio/audio_manager.h"
#include "audio/bgmusic_script.h"
#include "audio/sound_script.h"
#include "platform/render.h"
#include "progress/data_centre.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

AudioClipRef Clip(const char* name, float length) {
  // A silent clip of that length; a low sample rate keeps it small.
  constexpr int kRate = 1000;
  // The sample count is length times rate: 0.5 s gives 500 zero samples, 60 s gives 60,000.
  return std::make_shared<AudioClip>(name, kRate,
                                     std::vector<int16_t>(static_cast<size_t>(length * kRate), 0));
}

class AudioTest : public WorldTest {
 protected:
  void SetUp() override {
    tw.world().AddSystem<AudioSystem>();  // advances the voices, as a session does
  }

  // A sound player as the start-up scene builds it (fields set before it wakes).
  AudioManager* MakePlayer(const char* name = "AudioManager") {
    AudioManager* player = nullptr;
    // The builder fills the captured local `player`, so it has to run before MakePlayer returns;
    // the load and the frame below see to that.
    int index = tw.AddScene(name, [&player, name] {
      player = CreateGameObject(name).AddComponent<AudioManager>();
      Sound click{"Click", Clip("Click", 0.2f), 0.9f, 1.2f, false, {}};
      Sound loop{"Engine", Clip("Engine", 1.0f), 0.5f, 1.0f, true, {}};
      // Shares its name with entry 0 but has another clip and volume, so a test can tell which of
      // two duplicates a lookup picks. The tests rely on these positions: 0 and 2 are Click, 1 is
      // the looping Engine.
      Sound second{"Click", Clip("OtherClick", 0.2f), 1.0f, 1.0f, false, {}};
      player->sounds = {click, loop, second};
    });
    SceneManager::LoadScene(index);
    tw.Frames(1);
    return player;
  }
};

TEST_F(AudioTest, EachSoundGetsItsOwnConfiguredSource) {
  AudioManager* player = MakePlayer();
  // One source per entry, not per name: the two Click entries get one each.
  ASSERT_EQ(player->gameObject().GetComponents<AudioSource>().size(), 3u);
  const Sound& click = player->sounds[0];
  ASSERT_TRUE(click.source);
  EXPECT_EQ(click.source->clip->name(), "Click");
  EXPECT_FLOAT_EQ(click.source->volume, 0.9f);
  EXPECT_FLOAT_EQ(click.source->pitch, 1.2f);
  EXPECT_TRUE(player->sounds[1].source->loop);
  EXPECT_TRUE(player->gameObject().SurvivesLoads());
}

TEST_F(AudioTest, PlayByMessageUsesTheFirstEntryAtTheSoundVolumeAndRestarts) {
  AudioManager* player = MakePlayer();
  AudioManager::ClearPlayLog();
  DataCentre::SOUND = 0.3f;
  GameObject::Find("AudioManager")->SendMessage("play", std::string("Click"));
  AudioSource& first = *player->sounds[0].source;
  EXPECT_TRUE(first.isPlaying());
  // Playing replaces the configured 0.9 with the player's sound setting.
  EXPECT_FLOAT_EQ(first.volume, 0.3f);
  EXPECT_FALSE(player->sounds[2].source->isPlaying());
  tw.Frames(6);
  EXPECT_GT(first.time(), 0.05f);
  player->play("Click");  // again while it plays: from the beginning
  EXPECT_EQ(first.time(), 0.0f);
  EXPECT_EQ(first.playCount(), 2);
  // 0.3 s outlasts the 0.2 s clip, which does not loop.
  tw.Advance(0.3f);
  EXPECT_FALSE(first.isPlaying());  // a short clip ends by itself
  EXPECT_EQ(AudioManager::PlayLog(), (std::vector<std::string>{"Click", "Click"}));
}

TEST_F(AudioTest, SoundVolumeZeroPlaysSilentlyAndUnknownNamesPlayNothing) {
  AudioManager* player = MakePlayer();
  DataCentre::SOUND = 0.0f;
  player->play("Engine");
  EXPECT_TRUE(player->sounds[1].source->isPlaying());
  EXPECT_EQ(player->sounds[1].source->volume, 0.0f);
  // Emptied here so that the last check sees only what the two unmatched names might log.
  tw.log().Clear();
  player->play("click");  // names are case-sensitive
  player->play("Nothing");
  EXPECT_FALSE(player->sounds[0].source->isPlaying());
  EXPECT_TRUE(tw.log().Lines().empty());
}

TEST_F(AudioTest, ALaterPlayerDestroysItselfAndTheFirstStays) {
  AudioManager* first = MakePlayer();
  // The first player survives this load, so both exist until the newcomer removes itself. The
  // returned pointer is ignored for that reason.
  MakePlayer("Other");
  tw.Frames(1);
  EXPECT_EQ(AudioManager::instance.Get(), first);
  EXPECT_EQ(FindObjectsOfType<AudioManager>().size(), 1u);
}

class MusicTest : public AudioTest {
 protected:
  BGMUSICScript* MakeMusic(std::vector<AudioClipRef> clips) {
    GameObject& go = CreateGameObject("BGMUSICScript");
    source = go.AddComponent<AudioSource>();
    auto* music = go.AddComponent<BGMUSICScript>();
    // The clips must be in place before the first frame, when the script picks its track.
    music->MainMenuSound = std::move(clips);
    tw.Frames(1);
    return music;
  }
  AudioSource* source = nullptr;
};

TEST_F(MusicTest, PlaysARandomTrackAtTheMusicVolumeAcrossLoads) {
  // Raised beforehand so that the check below can see it being cleared.
  BGMUSICScript::CanChangeMusic = true;
  MakeMusic({Clip("Only", 0.5f)});
  EXPECT_FALSE(BGMUSICScript::CanChangeMusic);  // cleared when it first runs
  EXPECT_EQ(source->clip->name(), "Only");
  EXPECT_TRUE(source->isPlaying());
  // No music volume was set in this test, so 0.6 is the starting value.
  EXPECT_FLOAT_EQ(source->volume, 0.6f);
  EXPECT_TRUE(source->gameObject().SurvivesLoads());
  DataCentre::MUSIC = 0.0f;  // music off: the track goes on silently
  tw.Frames(1);
  EXPECT_EQ(source->volume, 0.0f);
  EXPECT_TRUE(source->isPlaying());
  tw.Advance(1.0f);  // past the clip's end it starts again
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(MusicTest, ALevelStartChangesTheTrackOnceAndEveryClipCanBeChosen) {
  MakeMusic({Clip("A", 60), Clip("B", 60)});
  std::set<std::string> chosen;
  int restarts = 0;
  for (int run = 0; run < 40; ++run) {
    int before = source->playCount();
    BGMUSICScript::CanChangeMusic = true;
    // One frame goes quiet, the next starts the track, and the third would reveal an unwanted
    // second start.
    tw.Frames(3);
    restarts += source->playCount() - before;
    chosen.insert(source->clip->name());
    EXPECT_FALSE(BGMUSICScript::CanChangeMusic);
  }
  EXPECT_EQ(restarts, 40);  // one new start per request, though the flag is read every frame
  // If both clips are equally likely, 40 picks miss one of them about once in 550 billion runs.
  EXPECT_EQ(chosen, (std::set<std::string>{"A", "B"}));
}

TEST_F(MusicTest, APlayingTrackGoesQuietAFrameBeforeTheNextStarts) {
  MakeMusic({Clip("A", 60), Clip("B", 60)});
  ASSERT_TRUE(source->isPlaying());
  int before = source->playCount();
  BGMUSICScript::CanChangeMusic = true;
  tw.Frames(1);
  EXPECT_TRUE(source->isPlaying()) << "not cut off mid-wave";
  // The request is answered in two steps: this frame only drops the gain to zero, with the old
  // track still running and the play count unchanged; the new start comes on the following frame
  // at full music volume.
  EXPECT_FLOAT_EQ(source->voiceGain(), 0.0f);
  EXPECT_EQ(source->playCount(), before);
  tw.Frames(1);
  EXPECT_EQ(source->playCount(), before + 1) << "the next track starts a frame later";
  EXPECT_FLOAT_EQ(source->voiceGain(), DataCentre::MUSIC);
}

TEST_F(MusicTest, TheSavedQualityTakesEffectWhenTheMusicStarts) {
  // Indexes 0 to 2 map to 1, 3 and 5; anything outside that range gives -1, meaning no level.
  const std::pair<int, int> cases[] = {{0, 1}, {1, 3}, {2, 5}, {-1, -1}, {3, -1}, {99, -1}};
  for (auto [index, level] : cases)
    EXPECT_EQ(BGMUSICScript::QualityLevelFor(index), level) << index;
  // Starts away from 5, so reaching 5 proves that the script applied index 2.
  QualitySettings::SetQualityLevel(0);
  DataCentre::Quality_Level = 2;
  MakeMusic({Clip("A", 1)});
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
  DataCentre::Quality_Level = 7;  // not a quality index: left as it is
  MakeMusic({Clip("A", 1)});
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
}

TEST_F(AudioTest, SoundScriptSetsItsSourceToTheSoundVolume) {
  DataCentre::SOUND = 0.25f;
  GameObject& go = CreateGameObject("Effects");
  auto* source = go.AddComponent<AudioSource>();
  go.AddComponent<SOUNDScript>();
  tw.Frames(1);
  EXPECT_FLOAT_EQ(source->volume, 0.25f);
}

}  // namespace
