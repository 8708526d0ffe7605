// The synthesised clips as a listener would judge them: no clipping, nothing above the band
// limit (no partial to fold back as aliasing), and loops that join without a click.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/audio.h"
#include "support/sound_analysis.h"

namespace {

using namespace engine;
using testing_support::FromPcm;
using testing_support::PeakDbfs;
using testing_support::PowerByFrequency;
using testing_support::PowerShareAbove;

constexpr int kFrame = 4096;

// A short clip is padded with silence to one whole analysis frame.
std::vector<double> PowerOf(const AudioClip& clip) {
  std::vector<float> s = FromPcm(clip.samples());
  if (s.size() < static_cast<size_t>(kFrame)) s.resize(kFrame, 0.0f);
  return PowerByFrequency(s, kFrame);
}

TEST(ClipLevels, EveryClipPeaksBelowMinusOneDbfsAndStaysInsideTheBand) {
  for (const std::string& name : clips::Names()) {
    AudioClipRef clip = clips::Get(name);
    ASSERT_TRUE(clip) << name;
    EXPECT_EQ(clip->frequency(), clips::kClipRate) << name;
    std::vector<float> s = FromPcm(clip->samples());
    EXPECT_LT(PeakDbfs(s.data(), static_cast<int>(s.size())), -1.0) << name;
    // Less than a ten-millionth of the power (-70 dB) at or above the band limit.
    EXPECT_LT(PowerShareAbove(PowerOf(*clip), clips::kClipRate, clips::kBandLimitHz), 1e-7) << name;
  }
}

TEST(ClipLevels, TheBandCheckCatchesANaiveSquareWave) {
  // A square wave made by sign(sin): its odd harmonics run past half the rate and fold back.
  std::vector<int16_t> square(clips::kClipRate / 2);
  for (size_t i = 0; i < square.size(); ++i)
    square[i] = std::sin(2 * 3.14159265 * 1318.5 * i / clips::kClipRate) >= 0 ? 20000 : -20000;
  AudioClip clip("Square", clips::kClipRate, square);
  EXPECT_GT(PowerShareAbove(PowerOf(clip), clips::kClipRate, clips::kBandLimitHz), 1e-4);
}

TEST(ClipLevels, TheEngineStaysInsideTheBandAtItsHighestPitch) {
  AudioClipRef engine = clips::Get("Engine");
  ASSERT_TRUE(engine);
  double limit = clips::kBandLimitHz / clips::kEngineMaxPitch;
  EXPECT_LT(PowerShareAbove(PowerOf(*engine), clips::kClipRate, limit), 1e-7);
  // Most of its power is low: it is an engine, not a whine.
  EXPECT_GT(1.0 - PowerShareAbove(PowerOf(*engine), clips::kClipRate, 500.0), 0.7);
}

// The step from the last sample to the first is no bigger than the clip's own steps, in
// value and in slope, so the joint makes no click whatever the playback rate.
TEST(ClipLoops, LoopsJoinWithoutAClick) {
  for (const char* name : {"Engine", "Skid", "Music1", "Music2", "Music3"}) {
    AudioClipRef clip = clips::Get(name);
    ASSERT_TRUE(clip) << name;
    const auto& s = clip->samples();
    ASSERT_GT(s.size(), 3u);
    int maxStep = 0, maxBend = 0;
    for (size_t i = 2; i < s.size(); ++i) {
      maxStep = std::max(maxStep, std::abs(s[i] - s[i - 1]));
      maxBend = std::max(maxBend, std::abs(s[i] - 2 * s[i - 1] + s[i - 2]));
    }
    size_t n = s.size();
    int seamStep = std::abs(s[0] - s[n - 1]);
    int seamBend =
        std::max(std::abs(s[0] - 2 * s[n - 1] + s[n - 2]), std::abs(s[1] - 2 * s[0] + s[n - 1]));
    EXPECT_LE(seamStep, maxStep) << name;
    EXPECT_LE(seamBend, maxBend) << name;
  }
  // Loops start from silence without a click too: they begin at a zero crossing.
  for (const char* name : {"Engine", "Skid", "Music1", "Music2", "Music3"}) {
    const auto& s = clips::Get(name)->samples();
    EXPECT_LE(std::abs(s.front()), std::abs(s[1] - s[0]) + 1) << name;
  }
  // The engine holds a whole number of its firing periods.
  EXPECT_EQ(clips::Get("Engine")->samples().size() % clips::kEnginePeriod, 0u);
}

}  // namespace
