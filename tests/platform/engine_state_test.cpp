/*
 * Checks that building a new World puts process-wide engine state back to its defaults. A first
 * World changes settings, audio, fog, the ad simulator, sign-in and the random seed, and is
 * destroyed; a second is then built and the same state read back.
 */
#include "platform/engine_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ads_sdk.h"
#include "platform/audio.h"
#include "platform/config.h"
#include "platform/play_games.h"
#include "platform/random.h"
#include "platform/render.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Eight draws of 30 bits make a chance match between two sequences practically impossible.
std::vector<int> Draws() {
  std::vector<int> out;
  for (int i = 0; i < 8; ++i) out.push_back(Random::Range(0, 1 << 30));
  return out;
}

// What a run leaves in the engine's process-wide state is gone for the next World, whether or
// not the systems that own it were installed.
TEST(EngineState, ANewWorldStartsFromTheEngineDefaults) {
  std::vector<int> seeded;
  {
    // The block ends this World before the second is built, so the two do not overlap.
    testing_support::TestWorld first;
    Config::LoadFromText("[left_over]\nmarker = 1\n");
    QualitySettings::SetQualityLevel(0);
    Audio::SetVolume(0.25f);
    SceneEnvironment().fog = false;
    SceneEnvironment().fogEnd = 12.0f;
    ads::Simulator::SetAnswer(ads::Network::AdMob, ads::Kind::Banner, ads::Answer::Fail);
    ads::Simulator::SetLatency(9.0f);
    PlayGamesService::Activate();
    Random::Seed(42);
    seeded = Draws();
    // Draws has moved the generator on. Seeding again rewinds it, so if the next World kept the
    // generator it would repeat the seeded numbers and fail the last check.
    Random::Seed(42);  // left where the seeded sequence starts
  }
  testing_support::TestWorld second;
  EXPECT_FALSE(Config::Has("left_over.marker")) << "the texts of the last run are forgotten";
  EXPECT_TRUE(Config::Has("ads_sdk.latency")) << "the files are read again";
  EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::kDefaultLevel);
  EXPECT_FLOAT_EQ(Audio::volume(), 1.0f);
  EXPECT_TRUE(SceneEnvironment().fog);
  EXPECT_FLOAT_EQ(SceneEnvironment().fogEnd, Environment{}.fogEnd);
  EXPECT_EQ(ads::Simulator::GetAnswer(ads::Network::AdMob, ads::Kind::Banner), ads::Answer::Fill);
  // The expected latency comes from the configuration, which the new World reads again, not from a
  // fixed number.
  EXPECT_FLOAT_EQ(ads::Simulator::Latency(), Config::Float("ads_sdk.latency", 1.0));
  EXPECT_FALSE(PlayGamesService::IsActive());
  EXPECT_NE(Draws(), seeded) << "a new World does not go on with the last run's seed";
}

}  // namespace
