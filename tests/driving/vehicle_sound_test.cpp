// The player's vehicle as a listener hears it: scripted drives mixed by OpenAL's loopback
// device (deterministic, faster than real time) and judged from the sound alone.

#include "driving/vehicle_sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/vehicle_physics.h"
#include "progress/data_centre.h"
#include "scenes/vehicles/vehicle_models.h"
#include "support/sound_analysis.h"
#include "support/test_world.h"

namespace {

using namespace engine;
using testing_support::Fundamental;
using testing_support::PeakDbfs;
using testing_support::RmsDbfs;

constexpr int kRate = clips::kClipRate;
constexpr int kFrameSamples = kRate / 60;  // the test world's frames are 1/60 s

class HeardDrive : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    std::string error;
    auto backend = CreateOpenALLoopbackBackend(kRate, &error);
    if (!backend) GTEST_SKIP() << error;
    mixer_ = backend.get();
    Audio::UseBackend(std::move(backend));
    tw.world().AddSystem<PhysicsSystem>();
    tw.world().AddSystem<AudioSystem>();
    DataCentre::SOUND = 0.6f;
    DataCentre::MUSIC = 0.6f;
    GameObject& road = CreateGameObject("Road");
    road.transform().SetPosition({0, -0.5f, 400});
    road.AddComponent<BoxCollider>()->SetSize({200, 1, 1000});
    car = &scenes::vehicles::BuildVehicle(0);
    car->transform().SetPosition({0, 0.3f, 0});
    car->GetComponent<Rigidbody>()->SetKinematic(false);  // parked until a run spawns it
    sound = car->AddComponent<VehicleSound>();
  }
  void TearDown() override {
    mixer_ = nullptr;
    Audio::UseNull();
  }

  VehiclePhysics& Vehicle() { return *car->GetComponent<VehiclePhysics>(); }

  // Frames with this input; each frame's mix is added to `heard`, its gear to `gears`.
  void Drive(VehicleInput input, float seconds) {
    Vehicle().SetInputOverride(input);
    int frames = static_cast<int>(std::lround(seconds * 60));
    for (int i = 0; i < frames; ++i) {
      tw.Frames(1);
      Listen(1);
      gears.push_back(Vehicle().gear());
    }
  }
  // The mix of the next `frames` frames' worth of sound, without running the game.
  void Listen(int frames) {
    std::vector<int16_t> pcm(static_cast<size_t>(frames * kFrameSamples * 2));
    mixer_->Render(pcm.data(), frames * kFrameSamples);
    std::vector<float> mono = testing_support::MonoFromStereo(pcm);
    heard.insert(heard.end(), mono.begin(), mono.end());
  }
  // A stretch of what was heard: `frames` frames from frame `from`.
  const float* At(int from) const {
    return heard.data() + static_cast<size_t>(from) * kFrameSamples;
  }
  int Frames() const { return static_cast<int>(heard.size() / kFrameSamples); }
  // The engine's firing frequency heard over `frames` frames from frame `from`: its loudest
  // partial in the engine's range (the half-order partials of its uneven firing would let a
  // harmonic search take the octave below).
  double EngineHz(int from, int frames = 9) const {
    return Fundamental(At(from), frames * kFrameSamples, kRate, 20.0, 260.0, 1);
  }
  double Rms(int from, int frames) const { return RmsDbfs(At(from), frames * kFrameSamples); }
  void MuteEngine() { sound->engineSource()->mute = true; }
  long Played(const std::string& clip) const {
    const auto& log = Audio::PlayLog();
    return std::count(log.begin(), log.end(), clip);
  }

  LoopbackAudioBackend* mixer_ = nullptr;
  GameObject* car = nullptr;
  VehicleSound* sound = nullptr;
  std::vector<float> heard;
  std::vector<int> gears;
};

TEST_F(HeardDrive, TheEngineIdlesThenRisesWithSpeedAndDropsAtEveryShiftUp) {
  Drive({}, 1.0f);
  double idle = EngineHz(40);
  EXPECT_NEAR(idle, kEngineIdleRpm / 30, 4.0) << "idling while it stands";
  int start = Frames();
  Drive({1, 0, 0}, 6.0f);
  int shifts = 0;
  double firstGearLow = EngineHz(start + 6);
  for (size_t f = static_cast<size_t>(start) + 1; f < gears.size(); ++f) {
    if (gears[f] <= gears[f - 1] || gears[f - 1] < 1) continue;
    int at = static_cast<int>(f);
    if (at + 25 > Frames()) break;
    double before = EngineHz(at - 11), after = EngineHz(at + 14);
    ++shifts;
    EXPECT_LT(after, before * 0.9) << "the revs fall at the shift into gear " << gears[f];
    if (gears[f - 1] == 1) {
      EXPECT_GT(before, firstGearLow * 2.5) << "rising through first gear";
    }
    EXPECT_GT(before, idle * 2) << "gear " << gears[f - 1];
  }
  EXPECT_GE(shifts, 3) << "a long enough drive to hear the gearbox";
}

TEST_F(HeardDrive, AHandbrakeTurnIsHeardAsASkid) {
  MuteEngine();
  Drive({1, 0, 0}, 4.0f);
  int cruise = Frames() - 30;
  EXPECT_LT(Rms(cruise, 30), -70.0) << "nothing but the (muted) engine while the tyres grip";
  EXPECT_EQ(Played("Skid"), 0);
  int turn = Frames();
  Drive({0, 0, 1, true}, 1.2f);
  EXPECT_GE(Played("Skid"), 1);
  EXPECT_GT(Rms(turn + 10, 40), -40.0) << "the skid is heard through the turn";
  // Standing still again: the tyres fall quiet.
  Drive({0, 1, 0}, 4.0f);
  EXPECT_LT(Rms(Frames() - 20, 20), -70.0);
}

TEST_F(HeardDrive, AWallHitIsHeardAsOneKnockNotARattle) {
  MuteEngine();
  GameObject& wall = CreateGameObject("Wall");
  wall.transform().SetPosition({0, 1, 30});
  wall.AddComponent<BoxCollider>()->SetSize({40, 2, 1});
  Drive({1, 0, 0}, 1.0f);
  EXPECT_LT(Rms(Frames() - 30, 30), -70.0) << "silent before the hit";
  Drive({1, 0, 0}, 6.0f);  // into the wall, then pushing against it
  EXPECT_GE(Played("Impact"), 1);
  EXPECT_LE(Played("Impact"), 2) << "pressing on against the wall is not a knock each step";
  double loudest = -200;
  for (int f = 0; f + 6 <= Frames(); f += 3) loudest = std::max(loudest, Rms(f, 6));
  EXPECT_GT(loudest, -30.0) << "the knock is heard";
}

TEST_F(HeardDrive, KnocksInQuickSuccessionRestBetween) {
  Drive({}, 0.2f);
  Collision hit;
  hit.impulse = 8000;
  sound->OnCollisionEnter(hit);
  sound->OnCollisionEnter(hit);
  EXPECT_EQ(Played("Impact"), 1) << "two hits in one step: one knock";
  Drive({}, VehicleSound::kImpactRest * 0.5f);
  sound->OnCollisionEnter(hit);
  EXPECT_EQ(Played("Impact"), 1) << "still resting";
  Drive({}, VehicleSound::kImpactRest);
  sound->OnCollisionEnter(hit);
  EXPECT_EQ(Played("Impact"), 2) << "rested: the next hit knocks";
  hit.impulse = 100;
  Drive({}, VehicleSound::kImpactRest * 2);
  sound->OnCollisionEnter(hit);
  EXPECT_EQ(Played("Impact"), 2) << "a touch is no knock";
}

TEST_F(HeardDrive, ThePauseSilencesEverythingAndTheEndOfTheRunTheEngine) {
  GameObject& music = CreateGameObject("Music");
  auto* track = music.AddComponent<AudioSource>(clips::Get("Music1"), DataCentre::MUSIC, true);
  track->group = AudioGroup::Music;
  track->Play();
  Drive({1, 0, 0}, 2.0f);
  EXPECT_GT(Rms(Frames() - 20, 20), -40.0);
  Audio::SetPause(true);
  Drive({1, 0, 0}, 0.5f);
  EXPECT_LT(PeakDbfs(At(Frames() - 20), 20 * kFrameSamples), -80.0) << "the pause holds all";
  Audio::SetPause(false);
  Drive({1, 0, 0}, 0.5f);
  EXPECT_GT(Rms(Frames() - 20, 20), -40.0) << "and lets go again";
  track->Stop();
  Vehicle().KillEngine();
  Drive({0, 1, 0}, 0.5f);
  EXPECT_LT(PeakDbfs(At(Frames() - 20), 20 * kFrameSamples), -80.0) << "the run is over";
  EXPECT_FALSE(sound->engineSource()->isPlaying());
}

TEST_F(HeardDrive, TheMixStaysInsideTheBandAndBelowFullScale) {
  GameObject& music = CreateGameObject("Music");
  auto* track = music.AddComponent<AudioSource>(clips::Get("Music2"), DataCentre::MUSIC, true);
  track->group = AudioGroup::Music;
  track->Play();
  GameObject& wall = CreateGameObject("Wall");
  wall.transform().SetPosition({0, 1, 120});
  wall.AddComponent<BoxCollider>()->SetSize({40, 2, 1});
  Drive({}, 0.5f);
  Drive({1, 0, 0}, 6.0f);
  Drive({0, 0, 1, true}, 1.0f);
  Drive({1, 0, 0}, 6.0f);
  auto power = testing_support::PowerByFrequency(heard);
  // A millionth (-60 dB) leaves room for the mixer's own rounding noise, about -70 dB here.
  EXPECT_LT(testing_support::PowerShareAbove(power, kRate, clips::kBandLimitHz), 1e-6)
      << "no partial folds back above the band limit, at any engine pitch";
  EXPECT_LT(PeakDbfs(heard.data(), static_cast<int>(heard.size())), -1.0);
}

TEST_F(HeardDrive, ARunIsAboutAsLoudAsTheMenu) {
  GameObject& music = CreateGameObject("Music");
  auto* track = music.AddComponent<AudioSource>(clips::Get("Music1"), DataCentre::MUSIC, true);
  track->group = AudioGroup::Music;
  track->Play();
  Vehicle().SetEnabled(false);  // the menu: music alone
  Drive({}, 4.0f);
  double menu = Rms(0, Frames());
  Vehicle().SetEnabled(true);
  int run = Frames();
  Drive({0.8f, 0, 0}, 4.0f);
  double driving = Rms(run, Frames() - run);
  EXPECT_NEAR(driving, menu, 4.0) << "menu " << menu << " dBFS, run " << driving << " dBFS";
}

}  // namespace

// How loud a knock and a skid are and how high the engine sounds, without a drive.
TEST(VehicleSoundRules, KnocksSkidsAndPitchFollowWhatTheCarDoes) {
  struct Case {
    float impulse, mass;
    bool heard;
  } cases[] = {{0, 1300, false}, {500, 1300, false}, {3000, 1300, true},  {30000, 1300, true},
               {3000, 0, false}, {NAN, 1300, false}, {-5000, 1300, false}};
  for (const Case& c : cases)
    EXPECT_EQ(VehicleSound::ImpactVolume(c.impulse, c.mass) > 0, c.heard) << c.impulse;
  EXPECT_LT(VehicleSound::ImpactVolume(3000, 1300), VehicleSound::ImpactVolume(8000, 1300));
  EXPECT_LE(VehicleSound::ImpactVolume(1e9f, 1300), 1.0f);
  // The skid grows with the slide, and a car at walking pace does not skid.
  struct Slide {
    float slip, kmh, low, high;
  } slides[] = {{0, 60, 0, 0},    {0.1f, 60, 0, 0}, {0.3f, 60, 0.2f, 0.5f},
                {0.8f, 60, 1, 1}, {1, 60, 1, 1},    {1, 5, 0, 0},
                {1, -40, 1, 1},   {NAN, 60, 0, 0},  {1, NAN, 0, 0}};
  for (const Slide& c : slides) {
    float amount = VehicleSound::SkidAmount(c.slip, c.kmh);
    EXPECT_GE(amount, c.low) << c.slip << " at " << c.kmh;
    EXPECT_LE(amount, c.high) << c.slip << " at " << c.kmh;
  }
  EXPECT_LT(VehicleSound::SkidAmount(0.3f, 60), VehicleSound::SkidAmount(0.5f, 60));
  // The engine's pitch follows the revs and stays inside what the loop allows.
  EXPECT_LT(VehicleSound::EnginePitch(2000), VehicleSound::EnginePitch(4000));
  EXPECT_LE(VehicleSound::EnginePitch(1e6f), engine::clips::kEngineMaxPitch);
  EXPECT_GT(VehicleSound::EnginePitch(0), 0.0f);
}
