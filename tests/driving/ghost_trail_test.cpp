// The ghost's pose trail: its file survives a round trip within its quantisation, any damage
// or hostile field is refused, a kept trail is only replaced by a faster finish with the
// previous copy kept, and poses between samples are interpolated on the run's clock.

#include "driving/ghost_trail.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/crc32.h"
#include "platform/math.h"
#include "support/test_world.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using ghost_trail::Trail;

constexpr std::int64_t kInterval = 30000;  // three 1/60 s steps

// A car driving along +Z at 10 m/s, turning slowly, steering left and right.
Trail Straight(std::int64_t finishTicks = 600000, int vehicle = 3, int level = 1) {
  Trail t;
  t.mode = 1;
  t.level = level;
  t.vehicle = vehicle;
  t.startTicks = 10000;
  t.intervalTicks = kInterval;
  t.finishTicks = finishTicks;
  // Steer runs 0, 1, -2, 3 and so on to 19, so neighbours differ in sign as well as size. The last
  // sample is due at 10000 + 19 * 30000 = 580000 ticks, just inside the default finish; the
  // samples stay the same when a test passes another finishTicks.
  for (int i = 0; i < 20; ++i)
    t.samples.push_back({{1.5f, 0.3f + i * 0.01f, i * 0.5f},
                         Quaternion::Euler(2.0f, i * 3.0f, -1.0f),
                         (i % 2 ? 1.0f : -1.0f) * i});
  return t;
}

void ExpectSamePose(const ghost_trail::Sample& a, const ghost_trail::Sample& b, float degrees) {
  EXPECT_NEAR((a.position - b.position).Magnitude(), 0.0f, 0.002f);
  EXPECT_LT(Quaternion::Angle(a.rotation, b.rotation), degrees);
  EXPECT_NEAR(a.steer, b.steer, 0.26f);
}

// Writes `value` little-endian at `offset` and seals the bytes with a fresh checksum, as a
// hostile file that passes the checksum would be.
std::string Patched(std::string bytes, std::size_t offset, std::uint64_t value, int size) {
  // The value has to be in place before the checksum is taken over everything but the last four
  // bytes; otherwise the checksum would refuse the file and the field checks would not be put to
  // the test.
  for (int i = 0; i < size; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xff);
  std::size_t body = bytes.size() - ghost_trail::kChecksumBytes;
  std::uint32_t crc = engine::Crc32(std::string_view(bytes).substr(0, body));
  for (int i = 0; i < 4; ++i) bytes[body + i] = static_cast<char>((crc >> (8 * i)) & 0xff);
  return bytes;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

TEST(GhostTrailFormat, ARoundTripKeepsTheRunWithinItsQuantisation) {
  Trail t = Straight();
  std::string bytes = ghost_trail::Encode(t);
  EXPECT_EQ(bytes.size(), ghost_trail::kHeaderBytes + 20 * ghost_trail::kSampleBytes + 4);
  std::string why;
  std::optional<Trail> back = ghost_trail::Decode(bytes, why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(back->mode, 1);
  EXPECT_EQ(back->level, 1);
  EXPECT_EQ(back->vehicle, 3);
  EXPECT_EQ(back->startTicks, t.startTicks);
  EXPECT_EQ(back->intervalTicks, kInterval);
  EXPECT_EQ(back->finishTicks, t.finishTicks);
  ASSERT_EQ(back->samples.size(), t.samples.size());
  for (std::size_t i = 0; i < t.samples.size(); ++i)
    ExpectSamePose(back->samples[i], t.samples[i], 0.3f);
}

TEST(GhostTrailFormat, EveryKindOfRotationSurvivesPacking) {
  // Each component in turn the largest, signs both ways, and the half-turns where the
  // largest component is exactly the one left out.
  const Quaternion rotations[] = {
      Quaternion::Identity(),
      Quaternion::AngleAxis(180, {0, 1, 0}),
      Quaternion::AngleAxis(180, {1, 0, 0}),
      Quaternion::AngleAxis(-179.5f, {0, 0, 1}),
      Quaternion(0.5f, -0.5f, 0.5f, -0.5f),
      Quaternion(-0.1f, -0.2f, -0.3f, -0.9f).Normalized(),
      Quaternion::Euler(35, 250, -80),
      Quaternion::LookRotation(Vector3(0.3f, -0.2f, -1).Normalized()),
  };
  for (const Quaternion& q : rotations) {
    Trail t = Straight();
    t.samples = {{{0, 0, 0}, q, 0}};
    std::string why;
    std::optional<Trail> back = ghost_trail::Decode(ghost_trail::Encode(t), why);
    ASSERT_TRUE(back) << why;
    // Packing leaves out the largest component, so its sign has to be carried by the other three:
    // the sixth rotation, with w = -0.9 before normalising, may come back with all four signs
    // turned. That is the same rotation, so the comparison is by angle and not by component.
    EXPECT_LT(Quaternion::Angle(back->samples[0].rotation, q), 0.3f)
        << q.x << " " << q.y << " " << q.z << " " << q.w;
  }
}

TEST(GhostTrailFormat, SteeringBeyondWhatIsStoredIsClampedNotWrapped) {
  Trail t = Straight();
  // A wrapped value could turn a hard steer to one side into a steer to the other; clamping keeps
  // the side.
  t.samples = {{{}, {}, 170.0f}, {{}, {}, -170.0f}};
  std::string why;
  std::optional<Trail> back = ghost_trail::Decode(ghost_trail::Encode(t), why);
  ASSERT_TRUE(back) << why;
  EXPECT_FLOAT_EQ(back->samples[0].steer, ghost_trail::kMaxSteerDegrees);
  EXPECT_FLOAT_EQ(back->samples[1].steer, -ghost_trail::kMaxSteerDegrees);
}

TEST(GhostTrailFormat, AnyOneByteChangedOrAnyLengthOtherThanTheWholeIsRefused) {
  const std::string good = ghost_trail::Encode(Straight());
  std::string why;
  // The loop runs through the checksum bytes too, and flipping one bit with an exclusive or always
  // yields a different byte.
  for (std::size_t i = 0; i < good.size(); ++i) {
    std::string bad = good;
    bad[i] = static_cast<char>(bad[i] ^ 0x10);
    EXPECT_FALSE(ghost_trail::Decode(bad, why)) << "byte " << i;
  }
  // In turn: nothing, less than a header, a header with too few bytes left for a checksum, and one
  // byte short.
  for (std::size_t size :
       {std::size_t{0}, std::size_t{4}, ghost_trail::kHeaderBytes + 3, good.size() - 1})
    EXPECT_FALSE(ghost_trail::Decode(good.substr(0, size), why)) << size << " bytes";
  EXPECT_FALSE(ghost_trail::Decode(good + '\0', why));
}

TEST(GhostTrailFormat, HostileFieldsWithAValidChecksumAreRefused) {
  const std::string good = ghost_trail::Encode(Straight());
  // Offsets follow the header's layout, little-endian fields back to back: kind at 0, version 4,
  // mode 6, vehicle 7, level 8, reserved 10, sample count 12, start 16, interval 24, finish 32.
  // Several values sit one step past a limit, such as 21 samples where the file holds 20, or a
  // start of 600001 against a finish of 600000.
  struct Case {
    const char* what;
    std::size_t offset;
    std::uint64_t value;
    int size;
  } cases[] = {
      {"another file kind", 0, 0x54474c58, 4},
      {"a later version", 4, 2, 2},
      {"mode 0", 6, 0, 1},
      {"mode 3", 6, 3, 1},
      {"vehicle 10", 7, 10, 1},
      {"vehicle 255", 7, 255, 1},
      {"level 0", 8, 0, 2},
      {"level 111 of mode 1", 8, 111, 2},
      {"a reserved field set", 10, 1, 2},
      {"no samples", 12, 0, 4},
      {"one sample more than the file holds", 12, 21, 4},
      {"a sample count that overflows a size", 12, 0xFFFFFFFF, 4},
      {"a negative start", 16, std::uint64_t(-1), 8},
      {"a start after the finish", 16, 600001, 8},
      {"no interval", 24, 0, 8},
      {"a negative interval", 24, std::uint64_t(-30000), 8},
      {"an interval over a second", 24, 600001, 8},
      {"no finish", 32, 0, 8},
      {"a negative finish", 32, std::uint64_t(-600000), 8},
      {"a finish over a day", 32, std::uint64_t{86400} * 600000 + 1, 8},
  };
  for (const Case& c : cases) {
    // Declared per case, so a reason left by an earlier refusal cannot satisfy the check below.
    std::string why;
    EXPECT_FALSE(ghost_trail::Decode(Patched(good, c.offset, c.value, c.size), why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
  // The patching itself leaves a good trail good.
  std::string why;
  // 110 is the last level of mode 1, so this also marks the edge that 111 above oversteps.
  EXPECT_TRUE(ghost_trail::Decode(Patched(good, 8, 110, 2), why)) << why;
}

TEST(GhostTrailPose, PosesBetweenSamplesFollowTheClock) {
  Trail t = Straight();
  const std::int64_t s = t.startTicks;
  // The place in the trail is (ticks - start) / interval. For s + 75000 that is 2.5, halfway from
  // sample 2 (z 1.0, steer -2) to sample 3 (z 1.5, steer 3), which gives z 1.25 and steer 0.5.
  struct Case {
    std::int64_t ticks;
    float z;
    float steer;
  } cases[] = {
      {0, 0.0f, 0.0f},                       // before the first sample: parked on it
      {s, 0.0f, 0.0f},                       // on the first sample
      {s + kInterval / 2, 0.25f, 0.5f},      // halfway to the second (steer 0 to 1)
      {s + kInterval, 0.5f, 1.0f},           // on the second
      {s + kInterval * 5 / 2, 1.25f, 0.5f},  // halfway from the third to the fourth: -2 to 3
      {s + kInterval * 19, 9.5f, 19.0f},     // the last sample
      {s + kInterval * 400, 9.5f, 19.0f},    // long after: parked on the last
  };
  for (const Case& c : cases) {
    ghost_trail::Sample p = ghost_trail::At(t, c.ticks);
    EXPECT_NEAR(p.position.z, c.z, 1e-4f) << c.ticks;
    EXPECT_NEAR(p.position.x, 1.5f, 1e-5f) << c.ticks;
    EXPECT_NEAR(p.steer, c.steer, 1e-4f) << c.ticks;
  }
  // Rotation halfway between two samples 3 degrees apart about the up axis.
  ghost_trail::Sample mid = ghost_trail::At(t, s + kInterval / 2);
  EXPECT_LT(Quaternion::Angle(mid.rotation, Quaternion::Euler(2.0f, 1.5f, -1.0f)), 0.05f);
}

TEST(GhostTrailPose, ATrailWithoutSamplesOrIntervalGivesAPoseWithoutReadingPastTheEnd) {
  Trail empty = Straight();
  empty.samples.clear();
  EXPECT_EQ(ghost_trail::At(empty, 50000).position, Vector3());
  Trail still = Straight();
  // An interval of 0 would mean a division by zero when ticks are turned into a sample index; the
  // first sample is the answer instead, however late the clock.
  still.intervalTicks = 0;
  EXPECT_EQ(ghost_trail::At(still, 900000).position, still.samples.front().position);
}

namespace {

class GhostTrailFile : public testing_support::WorldTest {
 protected:
  // These initialisers run after the base class is constructed and before SetUp, so the data
  // directory has to be settled by that construction.
  std::string path = ghost_trail::FilePath(1, 1);
  std::string backup = path + ".bak";
};

}  // namespace

TEST_F(GhostTrailFile, TheFileLivesUnderReplaysInTheDataDirectory) {
  EXPECT_EQ(path, tw.dataDir() + "/replays/mode1_level1.ghost");
  EXPECT_EQ(ghost_trail::FilePath(2, 30), tw.dataDir() + "/replays/mode2_level30.ghost");
}

TEST_F(GhostTrailFile, OnlyAFasterFinishReplacesTheKeptTrailWhichStaysAsThePreviousCopy) {
  EXPECT_FALSE(ghost_trail::Load(1, 1));
  ASSERT_TRUE(ghost_trail::KeepIfFaster(Straight(600000, 3)));
  const std::string first = ReadAll(path);
  // One tick slower, then a tie: a new trail must be strictly faster, and a refusal leaves the
  // file byte for byte as it was.
  EXPECT_FALSE(ghost_trail::KeepIfFaster(Straight(600001, 4))) << "slower";
  EXPECT_FALSE(ghost_trail::KeepIfFaster(Straight(600000, 4))) << "as fast";
  EXPECT_EQ(ReadAll(path), first);
  ASSERT_TRUE(ghost_trail::KeepIfFaster(Straight(500000, 5)));
  std::optional<Trail> kept = ghost_trail::Load(1, 1);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->finishTicks, 500000);
  EXPECT_EQ(kept->vehicle, 5);
  EXPECT_EQ(ReadAll(backup), first);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_F(GhostTrailFile, ADamagedFileIsRefusedAndThePreviousCopyDrives) {
  ASSERT_TRUE(ghost_trail::KeepIfFaster(Straight(600000, 3)));
  // The second, faster run pushes the first one into the backup, so path holds 500000 and backup
  // holds 600000.
  ASSERT_TRUE(ghost_trail::KeepIfFaster(Straight(500000, 5)));
  std::string damaged = ReadAll(path);
  damaged[ghost_trail::kHeaderBytes + 5] ^= 0x01;
  WriteAll(path, damaged);
  std::optional<Trail> kept = ghost_trail::Load(1, 1);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->finishTicks, 600000) << "the previous copy";
  EXPECT_TRUE(tw.log().Contains("checksum"));
  // The previous copy is what a new run must beat, and the damaged file never replaces it.
  EXPECT_FALSE(ghost_trail::KeepIfFaster(Straight(650000, 6)));
  const std::string good = ReadAll(backup);
  // 550000 is slower than the damaged file's 500000 but faster than the backup's 600000, and so it
  // is kept. The damaged file is replaced without first becoming the backup, or the one good older
  // copy would be lost.
  ASSERT_TRUE(ghost_trail::KeepIfFaster(Straight(550000, 6)));
  EXPECT_EQ(ReadAll(backup), good);
  EXPECT_EQ(ghost_trail::Load(1, 1)->finishTicks, 550000);
}

TEST_F(GhostTrailFile, WhatIsNoRegularTrailOfThatLevelIsNotRead) {
  // A well-formed trail, but its header says level 2 while the first case puts it under level 1's
  // name.
  std::string other = ghost_trail::Encode(Straight(600000, 3, 2));
  struct Case {
    const char* what;
    void (*make)(const std::string& path, const std::string& otherLevel);
  } cases[] = {
      {"the trail of another level",
       [](const std::string& p, const std::string& o) { WriteAll(p, o); }},
      {"a folder",
       [](const std::string& p, const std::string&) { std::filesystem::create_directories(p); }},
      {"a link to a good trail",
       [](const std::string& p, const std::string&) {
         // The target is a good trail of level 1, so the link itself is the sole ground for
         // refusal. WriteAll also creates the folder the link needs.
         WriteAll(p + ".target", ghost_trail::Encode(Straight()));
         std::filesystem::create_symlink(p + ".target", p);
       }},
      {"a file larger than any trail",
       [](const std::string& p, const std::string&) {
         WriteAll(p, std::string(ghost_trail::kMaxFileBytes + 1, 'x'));
       }},
      {"a pipe",
       [](const std::string& p, const std::string&) {
         std::filesystem::create_directories(std::filesystem::path(p).parent_path());
         // Opening a pipe for reading normally blocks until a writer comes, and there is none
         // here, so a Load that opened it like a plain file would hang the test.
         ASSERT_EQ(mkfifo(p.c_str(), 0644), 0);
       }},
  };
  for (const Case& c : cases) {
    // Clears what the last case left at path, which may be a folder or a link, so the next one
    // starts with nothing there.
    std::filesystem::remove_all(tw.dataDir() + "/replays");
    c.make(path, other);
    EXPECT_FALSE(ghost_trail::Load(1, 1)) << c.what;
  }
}

TEST_F(GhostTrailFile, LevelsOutsideTheModeHaveNoTrailAndAreNotWritten) {
  // The first entry names the pair type for the rest. The levels lie just outside 1 to 110 for
  // mode 1 and 1 to 30 for mode 2, the modes just outside 1 and 2.
  for (auto [mode, level] : {std::pair{0, 1}, {3, 1}, {1, 0}, {1, 111}, {2, 31}}) {
    EXPECT_FALSE(ghost_trail::Load(mode, level)) << mode << " " << level;
    Trail t = Straight();
    t.mode = mode;
    t.level = level;
    EXPECT_FALSE(ghost_trail::KeepIfFaster(t)) << mode << " " << level;
  }
  // A refused level leaves no trace on disk: not even the folder is created.
  EXPECT_FALSE(std::filesystem::exists(tw.dataDir() + "/replays"));
}
