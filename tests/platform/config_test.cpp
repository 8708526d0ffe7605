#include "platform/config.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/test_world.h"

using engine::Config;

namespace {

class ConfigTest : public testing_support::WorldTest {
 protected:
  void TearDown() override { Config::Reload(); }
};

TEST_F(ConfigTest, AnOverrideReplacesSingleKeysAndKeepsTheRestOfItsTable) {
  ASSERT_TRUE(Config::LoadFromText(R"(
[ads]
release_date = { year = 2019, month = 3, day = 15 }
[ads.sequences.0]
rotation = ["CHARTBOOST", "ADMOBINTERSTITIAL"]
skip_first = true
)",
                                   R"(
[ads.sequences.0]
skip_first = false
[ads.release_date]
day = 16
)"));
  EXPECT_EQ(Config::Bool("ads.sequences.0.skip_first"), false);
  EXPECT_EQ(Config::StringArray("ads.sequences.0.rotation"),
            (std::vector<std::string>{"CHARTBOOST", "ADMOBINTERSTITIAL"}));
  EXPECT_EQ(Config::Int("ads.release_date.day"), 16);
  EXPECT_EQ(Config::Int("ads.release_date.year"), 2019);
  EXPECT_EQ(Config::Keys("ads.sequences"), (std::vector<std::string>{"0"}));
  EXPECT_FALSE(Config::Has("ads.sequences.1"));
}

TEST_F(ConfigTest, AWrongTypeReadsAsMissingWithAWarning) {
  ASSERT_TRUE(Config::LoadFromText("latency = \"soon\"\nlist = [1, 2]\nn = 3\n"));
  EXPECT_FALSE(Config::Float("latency").has_value());
  EXPECT_EQ(Config::Float("latency", 1.5), 1.5);
  EXPECT_FALSE(Config::StringArray("list").has_value());
  EXPECT_EQ(Config::Float("n"), 3.0);  // a whole number is a number too
  EXPECT_TRUE(tw.log().Contains("setting latency is not a number"));
}

TEST_F(ConfigTest, TheDataDirectoryFileOverridesTheShippedDefaults) {
  Config::Reload();
  ASSERT_EQ(Config::Float("ads_sdk.latency"), 1.0);  // the shipped value
  {
    std::ofstream out(Config::OverridePath());
    out << "[ads_sdk]\nlatency = 0.25\n";
  }
  Config::Reload();
  EXPECT_EQ(Config::Float("ads_sdk.latency"), 0.25);
  EXPECT_EQ(Config::String("ads_sdk.admob.interstitial"), "fill");
}

TEST_F(ConfigTest, ADamagedOverrideIsReportedAndLosesNothingOfTheDefaults) {
  {
    std::ofstream out(Config::OverridePath());
    out << "[ads_sdk\nlatency = = 3\n";
  }
  Config::Reload();
  EXPECT_EQ(Config::Float("ads_sdk.latency"), 1.0);
  EXPECT_TRUE(tw.log().Contains("is damaged (line 1"));
}

}  // namespace
