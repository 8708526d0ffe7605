/*
 * Checks how settings are merged from shipped defaults and an override, and how bad input is
 * turned away. Text reaches the static Config either straight through LoadFromText or by writing
 * the file at OverridePath and calling Reload. Typed getters then read dotted keys from the merged
 * result. TomlNestingDepth is tested by itself as well, because it decides whether a text is
 * parsed at all.
 */
#include "platform/config.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/config_nesting.h"
#include "support/test_world.h"

using engine::Config;

namespace {

class ConfigTest : public testing_support::WorldTest {
 protected:
  // Config outlives the test, so texts given to LoadFromText would still answer in the next one
  // without this.
  void TearDown() override { Config::Reload(); }
};

TEST_F(ConfigTest, AnOverrideReplacesSingleKeysAndKeepsTheRestOfItsTable) {
  // The first text stands for the defaults, the second for the override laid over them.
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
  // The override's [ads.release_date] table merges into the inline table of the defaults: day goes
  // from 15 to 16 and year stays 2019.
  EXPECT_EQ(Config::Int("ads.release_date.day"), 16);
  EXPECT_EQ(Config::Int("ads.release_date.year"), 2019);
  EXPECT_EQ(Config::Keys("ads.sequences"), (std::vector<std::string>{"0"}));
  EXPECT_FALSE(Config::Has("ads.sequences.1"));
}

TEST_F(ConfigTest, AWrongTypeReadsAsMissingWithAWarning) {
  ASSERT_TRUE(Config::LoadFromText("latency = \"soon\"\nlist = [1, 2]\nn = 3\n"));
  EXPECT_FALSE(Config::Float("latency").has_value());
  EXPECT_EQ(Config::Float("latency", 1.5), 1.5);
  // An array whose elements have the wrong type is missing as a whole, not returned empty.
  EXPECT_FALSE(Config::StringArray("list").has_value());
  EXPECT_EQ(Config::Float("n"), 3.0);  // a whole number is a number too
  EXPECT_TRUE(tw.log().Contains("setting latency is not a number"));
}

TEST_F(ConfigTest, TheDataDirectoryFileOverridesTheShippedDefaults) {
  Config::Reload();
  // Without this check the 0.25 read below would not prove that the override had changed anything.
  ASSERT_EQ(Config::Float("ads_sdk.latency"), 1.0);  // the shipped value
  {
    // The inner block closes the stream, so the text is on disk before Reload reads it.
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

// `open` n times, then `core`, then `close` n times.
std::string Nested(const std::string& open, int n, const std::string& core,
                   const std::string& close = "") {
  std::string text;
  for (int i = 0; i < n; ++i) text += open;
  text += core;
  for (int i = 0; i < n; ++i) text += close;
  return text;
}

TEST(TomlNestingDepth, CountsKeysTablesArraysAndInlineTablesButNotStringsOrComments) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t depth;
  };
  // Depth adds up header parts, key parts and open arrays; an inline table adds the keys inside
  // it. [ads.sequences.4] gives 3 and the key below it 1, so 4. In a = { b.c = { d = 1 } } it is 1
  // + 2 + 1 = 4. An unterminated string ends at its line, so b.c on the next line still counts 2.
  const Case cases[] = {
      {"empty", "", 0},
      {"one key", "a = 1\n", 1},
      {"a dotted key", "a.b.c = 1\n", 3},
      {"a dotted key with spaces and quoted parts", "a . \"b.c\" . 'd.e' = 1", 3},
      {"a table header", "[ads.sequences.4]\nrotation = 1\n", 4},
      {"an array of tables", "[[a.b]]\nc = 1\n", 3},
      {"a header then keys below it", "[a.b]\nc.d = 1\n[e]\nf = 1\n", 4},
      {"an array", "a = [1, 2, [3]]", 3},
      {"an inline table", "a = { b.c = { d = 1 } }", 4},
      {"the shipped release date", "[ads]\nrelease_date = { year = 2019, month = 3 }\n", 3},
      {"floats and times are values", "a = 1.5\nb = 07:32:00.999\nc = 1e3", 1},
      {"dots and brackets in strings", R"(a = "[[[{{{.\".]]"
b = '[[[')",
       1},
      {"in multi-line strings", "a = \"\"\"\n[[[\n\"\"\"\nb = '''{{{.\n'''", 1},
      {"in a comment", "a = 1 # [[[ {{{ a.b.c.d\n", 1},
      {"after a closed array", "a = [[[1]]]\nb = 2\n", 4},
      {"empty inline tables and trailing commas", "a = {}\nb = { c = {} }\nd = [1, [2,],]", 3},
      {"a header beyond the limit", "[" + Nested("a.", 40, "b") + "]", 33},
      {"a dotted key beyond the limit", Nested("a.", 50000, "b = 1"), 33},
      {"arrays beyond the limit", "a = " + Nested("[", 50000, ""), 33},
      {"inline tables beyond the limit", "a = " + Nested("{b=", 50000, ""), 33},
      {"the kinds added up",
       "[a.b.c.d.e.f.g.h]\ni.j.k.l.m.n.o.p = " + Nested("[", 9, "") + Nested("{q.r=", 9, ""), 33},
      {"an unterminated string", "a = \"[[[[\nb.c = 1", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Counting stops one past the limit, so 33 means "more than 32" whether the text nests 41 or
    // 50000 deep.
    EXPECT_EQ(engine::TomlNestingDepth(c.text, 32), c.depth);
  }
}

TEST_F(ConfigTest, ASettingsFileNestedTooDeeplyIsRefusedBeforeParsingAndTheDefaultsApply) {
  // The last text puts a valid latency before the deep value: 1 for the header, 1 for x and 33
  // arrays make 35. It shows that keys ahead of the fault are dropped too.
  const std::string nasty[] = {
      Nested("a.", 50000, "b = 1\n"),  // 100 KB of one dotted key
      "a = " + Nested("[", 50000, "1", "]") + "\n",
      "a = " + Nested("{ b = ", 50000, "1", " }") + "\n",
      "[" + Nested("t.", 20000, "u") + "]\nv = 1\n",
      "[ads_sdk]\nlatency = 0.25\nx = " + Nested("[", 33, "", "]") + "\n",
  };
  for (const std::string& text : nasty) {
    SCOPED_TRACE(text.substr(0, 40));
    {
      std::ofstream out(Config::OverridePath(), std::ios::binary | std::ios::trunc);
      out << text;
    }
    // Without clearing, the message of an earlier round would satisfy the check below.
    tw.log().Clear();
    Config::Reload();
    EXPECT_EQ(Config::Float("ads_sdk.latency"), 1.0) << "none of its keys are used";
    EXPECT_EQ(Config::String("ads_sdk.admob.interstitial"), "fill");
    EXPECT_TRUE(tw.log().Contains("nests deeper than 32 levels"));
  }
  // Just inside the limit is read as usual.
  {
    std::ofstream out(Config::OverridePath(), std::ios::binary | std::ios::trunc);
    // 1 for the header, 1 for x and 30 arrays make exactly 32, the deepest nesting accepted.
    out << "[ads_sdk]\nlatency = 0.25\nx = " << Nested("[", 30, "", "]") << "\n";
  }
  Config::Reload();
  EXPECT_EQ(Config::Float("ads_sdk.latency"), 0.25);
  // Text given directly obeys the same limit, and the refusal shows in the return value.
  EXPECT_FALSE(Config::LoadFromText(Nested("a.", 1000, "b = 1")));
}

}  // namespace
