/*
 * Checks the synthesised clips, the source components that play them and the backends that mix
 * them. Source tests run on the null backend: they set fields or call Play, move the test world's
 * time with Frames or Advance, then read back state such as voiceGain and time. OpenAL tests skip
 * the components and drive voices directly, judging the loopback backend by the loudest sample it
 * renders. Audio is global and shared between tests, so a test that needs a known state calls
 * UseNull before it starts.
 */
#include "platform/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/clock.h"
#include "support/test_world.h"

using namespace engine;

namespace {

class AudioSourceTest : public testing_support::WorldTest {
 protected:
  // UseNull comes first so that a test starts with an empty play log, full group volumes and no
  // voices from the test before it; the exact log comparison further down depends on that.
  void SetUp() override {
    Audio::UseNull();
    tw.world().AddSystem<AudioSystem>();
  }
  // Each call makes a new object, so two sources in one test never share a component. The clip is
  // looked up by exact name.
  AudioSource* Source(std::string_view clip, bool loop = false) {
    return CreateGameObject("AudioManager").AddComponent<AudioSource>(clips::Get(clip), 1.0f, loop);
  }
};

}  // namespace

TEST(Clips, EveryNamedSoundExistsAndMusicDiffers) {
  for (const char* n :
       {"Click", "Click2", "Stars", "LevelComplete1", "LevelComplete2", "LevelComplete3",
        "LevelFailed", "Coins", "Nitro", "Crash", "Engine", "Music1", "Music2", "Music3"}) {
    AudioClipRef c = clips::Get(n);
    ASSERT_TRUE(c) << n;
    EXPECT_GT(c->length(), 0.03f) << n;
    int peak = 0;
    // The sample is widened to int before abs, so -32768 counts as 32768.
    for (int16_t s : c->samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 8000) << n << " is audible";
  }
  EXPECT_FALSE(clips::Get("click")) << "names are case-sensitive";
  auto music = clips::Music();
  ASSERT_GE(music.size(), 3u);
  // Tracks are told apart by sample count alone, so a new track needs a length that no other track
  // has.
  std::set<size_t> lengths;
  for (auto& m : music) {
    EXPECT_GE(m->length(), 5.0f);
    lengths.insert(m->samples().size());
  }
  EXPECT_EQ(lengths.size(), music.size()) << "distinct tracks";
  // The engine loop is a whole number of its base periods, so it loops without a click.
  AudioClipRef engine = clips::Get("Engine");
  EXPECT_EQ(engine->samples().size() % 400, 0u);
  EXPECT_LT(std::abs(engine->samples().front() - engine->samples().back()), 3000);
}

// Energy of the second difference over the signal's: a sine at f gives 16 sin^4(pi f / rate),
// white noise 6. Under 0.5 the clip lives below about a seventh of the sample rate.
static double HighBandShare(const std::vector<int16_t>& s) {
  // A clip of silence, or of fewer than three samples, leaves the total at zero and scores 0
  // instead of dividing by zero.
  double all = 0, high = 0;
  for (size_t i = 2; i < s.size(); ++i) {
    double d = double(s[i]) - 2.0 * s[i - 1] + s[i - 2];
    high += d * d;
    all += double(s[i]) * s[i];
  }
  return all > 0 ? high / all : 0;
}

TEST(Clips, TheCrashIsShortBandLimitedAndStartsAndEndsQuietly) {
  AudioClipRef crash = clips::Get("Crash");
  ASSERT_TRUE(crash);
  EXPECT_LT(crash->length(), 1.0f) << "feedback, not a scene";
  // A score of 0.5 is a twelfth of what white noise gives, while the end samples are held under
  // 500 because a jump from or to silence is heard as a click.
  EXPECT_LT(HighBandShare(crash->samples()), 0.5);
  EXPECT_LT(std::abs(crash->samples().front()), 500);
  EXPECT_LT(std::abs(crash->samples().back()), 500);
  // The measure tells noise from a band-limited sound: white noise does not pass.
  std::vector<int16_t> noise(4000);
  // A fixed seed gives the same noise on every run. The unsigned state wraps at 32 bits, and the
  // shift by 18 keeps its top 14 bits, so samples lie in -8192..8191.
  uint32_t state = 5;
  for (int16_t& v : noise)
    v = static_cast<int16_t>(int32_t(state = state * 1664525u + 1013904223u) >> 18);
  EXPECT_GT(HighBandShare(noise), 3.0);
}

TEST_F(AudioSourceTest, OneShotEndsAfterItsLengthAndRestartsOnPlay) {
  AudioSource* s = Source("Click");
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  // Half a second outlasts the click, so the source stops with no call to Stop.
  tw.Advance(0.5f);
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  tw.Frames(1);
  // One frame has moved the position off zero, so a time near zero here can only come from the
  // restart. The log gains an entry for this call too, which makes three.
  s->Play();
  EXPECT_LT(s->time(), 0.001f) << "a playing sound restarts";
  EXPECT_EQ(Audio::PlayLog(), (std::vector<std::string>{"Click", "Click", "Click"}));
}

TEST_F(AudioSourceTest, LoopsPauseAndStop) {
  AudioSource* music = Source("Music1", true);
  music->Play();
  // Running one second past the end separates a loop from a one-shot, which would have stopped. It
  // also leaves the position early in the track, so the additions below don't cross the loop
  // point.
  tw.Advance(music->clip->length() + 1.0f);
  EXPECT_TRUE(music->isPlaying());
  float t = music->time();
  Audio::SetPause(true);
  tw.Advance(1.0f);
  EXPECT_TRUE(music->isPlaying()) << "paused sounds still count as playing";
  EXPECT_FLOAT_EQ(music->time(), t);
  Audio::SetPause(false);
  tw.Advance(0.5f);
  EXPECT_NEAR(music->time(), t + 0.5f, 0.02f);
  // The expected 1.5 is 0.5 s at normal pitch plus 0.5 s at double pitch, which covers 1.0 s of
  // the clip.
  music->pitch = 2.0f;
  tw.Advance(0.5f);
  EXPECT_NEAR(music->time(), t + 1.5f, 0.05f) << "pitch speeds playback";
  music->Stop();
  EXPECT_FALSE(music->isPlaying());
}

TEST_F(AudioSourceTest, HidingTheObjectStopsItsSoundAndPlayOnAwakeRestarts) {
  AudioSource* s = Source("Engine", true);
  // The flag is set after the component was added, so the object is switched off and on again to
  // make it take effect.
  s->playOnAwake = true;
  GameObject& go = s->gameObject();
  go.SetActive(false);
  go.SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  go.SetActive(false);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, SourcesSurviveABackendSwitch) {
  AudioSource* s = Source("Stars");
  s->Play();
  Audio::UseNull();
  EXPECT_FALSE(s->isPlaying()) << "the old voice went with the old backend";
  // The same component plays again after the switch, so it must get a voice from the new backend
  // and not keep using the old one.
  s->Play();
  EXPECT_TRUE(s->isPlaying());
}

namespace {

// Loudest sample of the next `seconds` of the mix, after a short stretch in which the mixer
// takes up changes (it applies them at its next update, with a short fade).
int Peak(LoopbackAudioBackend& b, float seconds) {
  // Buffers hold interleaved stereo, two values to a frame. These 2048 frames are about 93 ms at
  // 22050 Hz, and their peak is ignored.
  std::vector<int16_t> settle(2 * 2048);
  b.Render(settle.data(), 2048);
  // The rate must match the one the tests give the loopback backend. For 0.1 s this is 2205
  // frames, or 4410 values.
  std::vector<int16_t> buf(static_cast<size_t>(seconds * 22050) * 2);
  b.Render(buf.data(), static_cast<int>(buf.size() / 2));
  int peak = 0;
  for (int16_t s : buf) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

}  // namespace

TEST(OpenAL, VoicesPlayStopPauseAndMuteInTheMix) {
  std::string error;
  auto b = CreateOpenALLoopbackBackend(22050, &error);
  // A machine that can't open the loopback device skips the test and reports the reason.
  if (!b) GTEST_SKIP() << error;
  int v = b->CreateVoice();
  b->SetClip(v, clips::Get("Engine"));
  b->SetLoop(v, true);
  EXPECT_LT(Peak(*b, 0.05f), 300) << "silence before anything plays";
  b->Play(v);
  EXPECT_GT(Peak(*b, 0.1f), 2000);
  EXPECT_TRUE(b->IsPlaying(v));
  b->SetGain(v, 0.0f);
  EXPECT_LT(Peak(*b, 0.1f), 300) << "muted";
  b->SetGain(v, 1.0f);
  b->SetGlobalPause(true);
  EXPECT_LT(Peak(*b, 0.1f), 300) << "the global pause holds every voice";
  EXPECT_TRUE(b->IsPlaying(v));
  // This voice is created and started while the pause is on, so the pause must hold later voices
  // as well as those already playing.
  int late = b->CreateVoice();
  b->SetClip(late, clips::Get("Stars"));
  b->Play(late);
  EXPECT_TRUE(b->IsPlaying(late)) << "a start under the pause waits for the resume";
  EXPECT_LT(Peak(*b, 0.05f), 300);
  b->SetGlobalPause(false);
  EXPECT_GT(Peak(*b, 0.1f), 2000);
  b->Stop(v);
  b->Stop(late);
  EXPECT_FALSE(b->IsPlaying(v));
  EXPECT_LT(Peak(*b, 0.1f), 300);
  b->Play(late);
  // Rendering is what moves the loopback mixer's time, so the call is made for that alone: with
  // the settling stretch it plays about 1.6 s, longer than the clip.
  Peak(*b, 1.5f);
  EXPECT_FALSE(b->IsPlaying(late)) << "a one-shot ends by itself";
  b->DestroyVoice(v);
  b->DestroyVoice(late);
}

TEST(OpenAL, NoDeviceFallsBackToNull) {
  // Without a sound device the game keeps the null backend; with one, voices work.
  Audio::UseNull();
  std::string error;
  auto b = CreateOpenALBackend(&error);
  if (b) {
    int v = b->CreateVoice();
    b->SetClip(v, clips::Get("Click"));
    b->Play(v);
    EXPECT_TRUE(b->IsPlaying(v));
    b->SetGlobalPause(true);
    EXPECT_TRUE(b->IsPlaying(v));
    b->SetGlobalPause(false);
    b->Stop(v);
    EXPECT_FALSE(b->IsPlaying(v));
  } else {
    // A failed creation must give a reason, and a failed StartDevice must leave the null backend
    // in place so that later calls still have one to use.
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Audio::StartDevice());
    EXPECT_TRUE(Audio::Backend().IsNull());
  }
}

TEST_F(AudioSourceTest, ADuckLowersItsGroupForAWhileThenFadesBack) {
  AudioSource* music = Source("Music1", true);
  music->group = AudioGroup::Music;
  AudioSource* crash = Source("Crash");
  music->Play();
  crash->Play();
  Audio::Duck(AudioGroup::Music, 0.5f, 1.0f);
  tw.Frames(1);
  EXPECT_FLOAT_EQ(music->voiceGain(), 0.5f) << "within the frame";
  EXPECT_FLOAT_EQ(crash->voiceGain(), 1.0f) << "the sound it makes room for stays";
  // If this duck replaced the first one, the gain half a second later would be 0.8 or already
  // rising, not 0.5.
  Audio::Duck(AudioGroup::Music, 0.8f, 0.1f);
  tw.Advance(0.5f);
  EXPECT_FLOAT_EQ(music->voiceGain(), 0.5f) << "a shallower, shorter duck leaves the deeper one";
  // About 1.1 s after the first duck its hold of 1.0 s is over and the fade has begun; one more
  // second is enough to finish it.
  tw.Advance(0.6f);
  float fading = music->voiceGain();
  EXPECT_GT(fading, 0.5f);
  EXPECT_LT(fading, 1.0f) << "it comes back over a fade, not at a jump";
  tw.Advance(1.0f);
  EXPECT_FLOAT_EQ(music->voiceGain(), 1.0f);
  // Nonsense leaves the group alone; a fresh engine has no duck.
  Audio::Duck(AudioGroup::Music, std::nanf(""), 1.0f);
  Audio::Duck(AudioGroup::Music, 0.2f, std::nanf(""));
  EXPECT_FLOAT_EQ(Audio::duckGain(AudioGroup::Music), 1.0f);
  // The duck would hold for five seconds, so a gain of 1.0 straight afterwards shows that the
  // reset clears ducks as well as volumes.
  Audio::Duck(AudioGroup::Music, 0.2f, 5.0f);
  Audio::ResetGroupVolumes();
  EXPECT_FLOAT_EQ(Audio::duckGain(AudioGroup::Music), 1.0f);
}

TEST_F(AudioSourceTest, GroupVolumesScaleTheirSourcesWithinTheFrame) {
  AudioSource* music = Source("Music1", true);
  music->group = AudioGroup::Music;
  music->volume = 0.6f;
  AudioSource* click = Source("Click");
  music->Play();
  click->Play();
  tw.Frames(1);
  EXPECT_FLOAT_EQ(music->voiceGain(), 0.6f);
  EXPECT_FLOAT_EQ(click->voiceGain(), 1.0f);
  Audio::SetGroupVolume(AudioGroup::Music, 0.5f);
  tw.Frames(1);
  EXPECT_FLOAT_EQ(music->voiceGain(), 0.3f) << "the source's own volume times its group's";
  EXPECT_FLOAT_EQ(click->voiceGain(), 1.0f) << "effects keep theirs";
  // The click never sets a group, so this also checks that a source belongs to Effects by default.
  Audio::SetGroupVolume(AudioGroup::Effects, 0.0f);
  click->PlayOneShot(clips::Get("Stars"));
  tw.Frames(1);
  EXPECT_FLOAT_EQ(click->voiceGain(), 0.0f);
  // The music would otherwise play at 0.6 times 0.5, or 0.3, so the zero comes from mute alone.
  music->mute = true;
  tw.Frames(1);
  EXPECT_FLOAT_EQ(music->voiceGain(), 0.0f) << "mute stays on top";
  // Out of range is held to 0..1; not a number is full volume, never a silent surprise.
  Audio::SetGroupVolume(AudioGroup::Music, 3.0f);
  EXPECT_FLOAT_EQ(Audio::groupVolume(AudioGroup::Music), 1.0f);
  Audio::SetGroupVolume(AudioGroup::Music, std::nanf(""));
  EXPECT_FLOAT_EQ(Audio::groupVolume(AudioGroup::Music), 1.0f);
  Audio::SetVolume(0.4f);
  EXPECT_FLOAT_EQ(Audio::Backend().MasterGain(), 0.4f) << "the master volume reaches the backend";
  // Effects stand at 0 and the master at 0.4 here, so both readings of 1.0 below come from the
  // switch.
  Audio::UseNull();
  EXPECT_FLOAT_EQ(Audio::groupVolume(AudioGroup::Effects), 1.0f) << "a fresh engine";
  EXPECT_FLOAT_EQ(Audio::Backend().MasterGain(), 1.0f);
}

TEST(OpenAL, GainsAreKeptForTheGame) {
  std::string error;
  auto b = CreateOpenALLoopbackBackend(22050, &error);
  if (!b) GTEST_SKIP() << error;
  int v = b->CreateVoice();
  b->SetClip(v, clips::Get("Engine"));
  // The two gains are read back separately: the voice still reports 0.25, not the 0.125 it would
  // have after the master is applied.
  b->SetGain(v, 0.25f);
  b->SetMasterGain(0.5f);
  EXPECT_FLOAT_EQ(b->Gain(v), 0.25f);
  EXPECT_FLOAT_EQ(b->MasterGain(), 0.5f);
  b->DestroyVoice(v);
}
