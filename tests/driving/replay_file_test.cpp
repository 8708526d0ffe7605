// The replay file: what is written reads back bit for bit, any damage is refused with the
// right reason, and a steady drive stays small.

#include "driving/replay_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "platform/clock.h"
#include "platform/crc32.h"

namespace {

using replay::DecodeError;
using replay::EventKind;
using replay::Frame;
using RecordedRun = replay::Run;
using engine::VehicleInput;

// Comparing with == would not do for a round trip: a NaN differs from itself, and 0 equals -0. The
// bit patterns tell all of these apart.
std::uint32_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// A short run with every kind of value: floats that compare equal but differ in their bits
// (-0 and 0), a NaN, the extremes, a frame of several steps, a paused frame, every event.
RecordedRun VariedRun() {
  RecordedRun run;
  run.header.gameVersion = "1.2.3";
  run.header.mode = 2;
  run.header.envId = 2;
  run.header.level = 29;
  run.header.vehicle = 9;
  run.header.upgradeLevels = {0, 1, 2, 3, 4};
  run.header.upgradeValues = {140, 180, 20, 25000, 7};
  run.header.tutorialState = 1;
  run.header.seed = 0xfedcba9876543210ull;
  run.header.stepRemainder = 9999;
  std::vector<VehicleInput> inputs = {
      {0.0f, 0.0f, 0.0f, false},
      {1.0f, 0.0f, -0.0f, false},
      {1.0f, 0.0f, 0.0f, true},
      {0.25f, 1.0f, -1.0f, true},
      {std::numeric_limits<float>::quiet_NaN(), 0.0f, 1e-38f, false},
      {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), 0.333f, false},
      {0.5f, 0.5f, 0.5f, false},
  };
  // Frame 3 is the paused one, with scale 0 and no steps. Frame 4 gets its input 1 + 3 = 4 times,
  // and the others have one step each. That makes 9 steps in 7 frames, so the finish at step 8
  // lies inside the run.
  for (size_t i = 0; i < inputs.size(); ++i) {
    Frame f;
    f.realTicks = 10000 + static_cast<std::int64_t>(i);
    f.timeScale = i == 3 ? 0.0f : (i == 5 ? 0.2f : 1.0f);
    if (i != 3) f.steps.push_back(inputs[i]);
    if (i == 4) f.steps.insert(f.steps.end(), 3, inputs[i]);
    run.frames.push_back(f);
  }
  // Kinds are numbered from 1 and frames from 0, so kind k goes on frame k - 1. A newly added kind
  // is covered as soon as kLastEventKind grows.
  for (std::uint8_t k = 1; k <= replay::kLastEventKind; ++k)
    run.events.push_back({static_cast<std::uint32_t>(k - 1), static_cast<EventKind>(k)});
  run.finishStep = 8;
  run.finalHash = 0x0123456789abcdefull;
  return run;
}

// The sizes are asserted before the loops because b is indexed by a's counts. A failed ASSERT
// leaves only this helper, and the calling test goes on.
void ExpectSameRun(const RecordedRun& a, const RecordedRun& b) {
  EXPECT_EQ(a.header, b.header);
  ASSERT_EQ(a.frames.size(), b.frames.size());
  for (size_t i = 0; i < a.frames.size(); ++i) {
    const Frame& x = a.frames[i];
    const Frame& y = b.frames[i];
    EXPECT_EQ(x.realTicks, y.realTicks) << "frame " << i;
    EXPECT_EQ(Bits(x.timeScale), Bits(y.timeScale)) << "frame " << i;
    ASSERT_EQ(x.steps.size(), y.steps.size()) << "frame " << i;
    for (size_t s = 0; s < x.steps.size(); ++s) {
      EXPECT_EQ(Bits(x.steps[s].throttle), Bits(y.steps[s].throttle)) << i << "/" << s;
      EXPECT_EQ(Bits(x.steps[s].brake), Bits(y.steps[s].brake)) << i << "/" << s;
      EXPECT_EQ(Bits(x.steps[s].steer), Bits(y.steps[s].steer)) << i << "/" << s;
      EXPECT_EQ(x.steps[s].handbrake, y.steps[s].handbrake) << i << "/" << s;
    }
  }
  EXPECT_EQ(a.events, b.events);
  EXPECT_EQ(a.checkpoints, b.checkpoints);
  EXPECT_EQ(a.finishStep, b.finishStep);
  EXPECT_EQ(a.finalHash, b.finalHash);
}

// A run of `steps` one-step frames with a checkpoint after every 60.
RecordedRun SteadyRun(std::uint32_t steps, VehicleInput in) {
  // finishStep is left at its default, so the result is a run that never finished.
  RecordedRun run;
  run.header.gameVersion = "0.1.0";
  for (std::uint32_t i = 0; i < steps; ++i) run.frames.push_back({10000, 1.0f, {in}});
  // Only full stretches count: with a checkpoint every 60 steps, 130 steps give 2 and the last 10
  // add none. The multiplier makes each value different, so a lost or swapped checkpoint shows.
  for (std::uint32_t i = 1; i <= steps / replay::kCheckpointSteps; ++i)
    run.checkpoints.push_back(i * 7919u);
  return run;
}

TEST(ReplayFile, ReadsBackBitForBit) {
  struct Case {
    const char* name;
    RecordedRun run;
  };
  RecordedRun unfinished = SteadyRun(130, {1.0f, 0.0f, 0.0f, false});
  RecordedRun empty;
  // The empty run has no frames, events or checkpoints, and must still decode as a valid run and
  // not as damage.
  std::vector<Case> cases = {{"varied", VariedRun()}, {"unfinished", unfinished}, {"empty", empty}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DecodeError error;
    std::optional<RecordedRun> back = replay::Decode(replay::Encode(c.run), error);
    ASSERT_TRUE(back) << error.reason;
    EXPECT_EQ(error.kind, DecodeError::None);
    ExpectSameRun(c.run, *back);
  }
}

TEST(ReplayFile, EveryChangedByteIsRefused) {
  std::string bytes = replay::Encode(VariedRun());
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Flips the lowest bit, the highest bit and then all eight. XOR with a non-zero value always
    // changes the byte, so no round tests an undamaged file.
    for (std::uint8_t flip : {std::uint8_t{0x01}, std::uint8_t{0x80}, std::uint8_t{0xff}}) {
      std::string damaged = bytes;
      damaged[i] = static_cast<char>(damaged[i] ^ flip);
      DecodeError error;
      EXPECT_FALSE(replay::Decode(damaged, error)) << "byte " << i << " ^ " << int(flip);
      EXPECT_NE(error.kind, DecodeError::None) << "byte " << i;
      EXPECT_FALSE(error.reason.empty());
    }
  }
  // Cut short at any length, or with a byte more.
  for (size_t n = 0; n < bytes.size(); ++n) {
    DecodeError error;
    // The lengths run from 0, an empty file, to one byte short of the whole.
    EXPECT_FALSE(replay::Decode(bytes.substr(0, n), error)) << "length " << n;
  }
  DecodeError error;
  EXPECT_FALSE(replay::Decode(bytes + "x", error));
}

// A file whose checksum is right again after a change: what it says is judged on its own.
std::string WithChecksum(std::string bytes) {
  // The last four bytes are the CRC-32 of everything before them, lowest byte first. The input
  // must have at least four bytes, since size() - 4 would wrap round below that.
  bytes.resize(bytes.size() - 4);
  std::uint32_t crc = engine::Crc32(bytes);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(crc >> (8 * i)));
  return bytes;
}

TEST(ReplayFile, TellsAnotherGameAnotherVersionAndDamageApart) {
  std::string good = replay::Encode(VariedRun());
  struct Case {
    const char* name;
    std::string bytes;
    DecodeError::Kind kind;
    const char* says;
  };
  std::string otherGame = good;
  otherGame[0] = 'P';
  std::string otherVersion = good;
  // The version byte follows the four-byte marker. The "version 2" expected below holds while
  // kFormatVersion is 1, so raising the constant means changing that text too.
  otherVersion[4] = static_cast<char>(replay::kFormatVersion + 1);
  std::string badCrc = good;
  // Only the stored checksum changes here and the content stays good, so the mismatch is the one
  // thing to report.
  badCrc.back() = static_cast<char>(badCrc.back() ^ 1);
  // The event count (far more events than a run of 7 frames can hold), right checksum.
  RecordedRun many = VariedRun();
  // Encode writes the events as given and adds a matching checksum, so the refusal has to come
  // from Decode's own check of the count.
  many.events.assign(100, {0, EventKind::Reset});
  std::vector<Case> cases = {
      {"another game", WithChecksum(otherGame), DecodeError::NotAReplay, "not a replay"},
      {"text", "# a script\nframes 1\n", DecodeError::NotAReplay, "not a replay"},
      {"another version", WithChecksum(otherVersion), DecodeError::Version, "version 2"},
      {"checksum", badCrc, DecodeError::Damaged, "checksum"},
      {"too many events", replay::Encode(many), DecodeError::Damaged, "events"},
      {"too short", "GLRP\x01", DecodeError::Damaged, "short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DecodeError error;
    EXPECT_FALSE(replay::Decode(c.bytes, error));
    EXPECT_EQ(error.kind, c.kind) << error.reason;
    // Three of the rows share the kind Damaged, and only the text tells a bad checksum, too many
    // events and a short file apart.
    EXPECT_NE(error.reason.find(c.says), std::string::npos) << error.reason;
    EXPECT_EQ(error.reason.find('\n'), std::string::npos);
  }
}

TEST(ReplayFile, StructureThatCannotBeIsDamageEvenWithTheRightChecksum) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*change)(RecordedRun&);
  };
  std::vector<Case> cases = {
      {"an event after the last frame",
       [](RecordedRun& r) {
         // The run has 7 frames, so an event on frame 99 has no frame to belong to.
         r.events.push_back({99, EventKind::Pause});
       }},
      {"a checkpoint too many", [](RecordedRun& r) { r.checkpoints.push_back(1); }},
      {"a finish after the last step", [](RecordedRun& r) { r.finishStep = 99; }},
      {"more steps in a frame than the clock runs",
       [](RecordedRun& r) { r.frames[0].steps.resize(engine::FrameClock::kMaxStepsPerFrame + 1); }},
      {"a negative clock scale", [](RecordedRun& r) { r.frames[1].timeScale = -1.0f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case changes a fresh run, so exactly one thing is wrong with it. The 9 steps of this
    // run are too few for a checkpoint, which makes even a single one too many.
    RecordedRun run = VariedRun();
    c.change(run);
    DecodeError error;
    EXPECT_FALSE(replay::Decode(replay::Encode(run), error));
    EXPECT_EQ(error.kind, DecodeError::Damaged) << error.reason;
  }
}

TEST(ReplayFile, StateHashIsFnv1a64) {
  replay::StateHash h;
  // With nothing added, the hash is the FNV-1a 64-bit offset basis. Adding "a" XORs in 0x61 and
  // multiplies by the FNV prime.
  EXPECT_EQ(h.value(), 0xcbf29ce484222325ull);
  h.Add("a", 1);
  EXPECT_EQ(h.value(), 0xaf63dc4c8601ec8cull);
  // Floats by their bits: 0 and -0 are two states.
  replay::StateHash zero, negativeZero;
  zero.AddFloat(0.0f);
  negativeZero.AddFloat(-0.0f);
  EXPECT_NE(zero.value(), negativeZero.value());
}

TEST(ReplayFile, SteadyDrivingStaysSmall) {
  // Three minutes of full throttle with a few steering stretches in it, as keys give them.
  RecordedRun run = SteadyRun(3 * 60 * 60, {1.0f, 0.0f, 0.0f, false});
  // A stretch starts every 300 frames and lasts 40. Steering grows by 0.05 a frame, reaches full
  // lock after about 20 and holds it. The last stretch starts at frame 8700 and ends at 8739, well
  // inside the 10800 frames.
  for (std::uint32_t turn = 0; turn < 30; ++turn) {
    float steer = 0.0f;
    for (std::uint32_t s = 0; s < 40; ++s) {
      steer = std::min(1.0f, steer + 0.05f);
      run.frames[turn * 300 + s].steps[0].steer = steer;
    }
  }
  std::string bytes = replay::Encode(run);
  // 8192 bytes for 10800 steps is less than one byte a step, so the limit holds only if repeated
  // input is stored compactly.
  EXPECT_LT(bytes.size(), 8u * 1024u);
  DecodeError error;
  std::optional<RecordedRun> back = replay::Decode(bytes, error);
  ASSERT_TRUE(back) << error.reason;
  // The small size must not cost precision, so the run is compared bit for bit here as well.
  ExpectSameRun(run, *back);
}

}  // namespace
