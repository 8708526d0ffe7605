/*
 * Turns a Run into a compact byte string with a checksum and back again, and hashes state for
 * comparing runs. Encode and Decode go through the same fields in the same order, so a change on
 * one side needs its twin on the other. Decode checks the magic, length, checksum and version
 * before it parses; then frames come before inputs, because inputs are poured into the steps the
 * frames created, and the tail is checked against both. Reader latches its first failure, so
 * several reads can share one test.
 */
#include "driving/replay_file.h"

#include <bit>
#include <cstring>

#include "platform/clock.h"
#include "platform/crc32.h"

namespace replay {

namespace {

// Two hours of frames: far beyond any level, and a bound on what a file can make us allocate.
constexpr std::uint64_t kMaxFrames = 2ull * 60 * 60 * 60;

class Writer {
 public:
  void U8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void U16(std::uint16_t v) { Fixed(v, 2); }
  void U32(std::uint32_t v) { Fixed(v, 4); }
  void U64(std::uint64_t v) { Fixed(v, 8); }
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
  // Seven bits go into each byte, lowest first, and a set top bit says more follow: 300 becomes
  // 0xAC 0x02, and anything below 128 takes one byte.
  void Var(std::uint64_t v) {
    while (v >= 0x80) {
      U8(static_cast<std::uint8_t>(v | 0x80));
      v >>= 7;
    }
    U8(static_cast<std::uint8_t>(v));
  }
  void Bytes(std::string_view s) { out_.append(s); }
  std::string& out() { return out_; }

 private:
  void Fixed(std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  std::string out_;
};

// After a failed read ok() stays false and further reads give zero or empty, so loops driven by
// the data must test it. The input is only viewed and must outlive the reader.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool ok() const { return ok_; }
  bool atEnd() const { return at_ == in_.size(); }
  std::uint8_t U8() { return static_cast<std::uint8_t>(Fixed(1)); }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Fixed(2)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Fixed(4)); }
  std::uint64_t U64() { return Fixed(8); }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  float F32() { return std::bit_cast<float>(U32()); }
  std::uint64_t Var() {
    std::uint64_t v = 0;
    // Ten bytes at most, with shifts 0 to 63; a tenth that still asks for more counts as a
    // failure.
    for (int shift = 0; shift < 64; shift += 7) {
      std::uint8_t b = U8();
      if (!ok_) return 0;
      v |= std::uint64_t(b & 0x7f) << shift;
      if (!(b & 0x80)) return v;
    }
    ok_ = false;
    return 0;
  }
  std::string_view Bytes(std::size_t n) {
    // Comparing with what is left, rather than adding n to at_, cannot overflow, since at_ never
    // passes the end.
    if (!ok_ || in_.size() - at_ < n) {
      ok_ = false;
      return {};
    }
    std::string_view s = in_.substr(at_, n);
    at_ += n;
    return s;
  }

 private:
  std::uint64_t Fixed(int bytes) {
    std::string_view s = Bytes(static_cast<std::size_t>(bytes));
    std::uint64_t v = 0;
    for (int i = 0; i < static_cast<int>(s.size()); ++i)
      v |= std::uint64_t(static_cast<std::uint8_t>(s[static_cast<std::size_t>(i)])) << (8 * i);
    return v;
  }
  std::string_view in_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// Floats are compared by bit pattern: 0.0 and -0.0 count as different and a NaN equals itself, so
// merging equal inputs loses no bit.
std::uint32_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }

bool SameInput(const engine::VehicleInput& a, const engine::VehicleInput& b) {
  return Bits(a.throttle) == Bits(b.throttle) && Bits(a.brake) == Bits(b.brake) &&
         Bits(a.steer) == Bits(b.steer) && a.handbrake == b.handbrake;
}

bool SameFrameTiming(const Frame& a, const Frame& b) {
  return a.realTicks == b.realTicks && Bits(a.timeScale) == Bits(b.timeScale) &&
         a.steps.size() == b.steps.size();
}

// A changed input float as the zigzag difference of its bits from the one before: the
// steering eases in small steps, whose bits differ in the lower bytes only.
std::uint64_t FloatStep(float from, float to) {
  // Differences 0, -1, 1, -2 become 0, 1, 2, 3, so small steps either way stay short as Var. The
  // 64-bit subtraction holds any difference of two 32-bit patterns.
  std::int64_t d = std::int64_t{Bits(to)} - std::int64_t{Bits(from)};
  return d < 0 ? (std::uint64_t(-d) << 1) - 1 : std::uint64_t(d) << 1;
}
// The largest step between two 32-bit patterns.
constexpr std::uint64_t kMaxFloatStep = (std::uint64_t{1} << 33) - 1;
// Undoes FloatStep: an odd step is negative, so 3 gives -2 and 4 gives +2.
float ApplyFloatStep(float from, std::uint64_t step) {
  std::int64_t d = (step & 1) ? -std::int64_t((step + 1) >> 1) : std::int64_t(step >> 1);
  return std::bit_cast<float>(static_cast<std::uint32_t>(std::int64_t{Bits(from)} + d));
}

// Input entries: a mask of the fields that differ from the entry before (the first from a
// released pedal set), those fields, and how many steps in a row use it.
enum : std::uint8_t { kThrottle = 1, kBrake = 2, kSteer = 4, kHandbrake = 8 };

// Equal inputs merge across frame borders, which the frames' step counts restore: frames of 2, 0
// and 1 steps with one input make a single entry with count 3.
void WriteInputs(Writer& w, const Run& run) {
  std::vector<std::pair<engine::VehicleInput, std::uint64_t>> runs;
  for (const Frame& f : run.frames)
    for (const engine::VehicleInput& in : f.steps) {
      if (!runs.empty() && SameInput(runs.back().first, in))
        ++runs.back().second;
      else
        runs.push_back({in, 1});
    }
  w.Var(runs.size());
  engine::VehicleInput prev;
  for (const auto& [in, count] : runs) {
    // Unlike the float bits, the handbrake bit is the state itself, so it is set in each entry
    // where the brake is held.
    std::uint8_t mask = in.handbrake ? kHandbrake : 0;
    if (Bits(in.throttle) != Bits(prev.throttle)) mask |= kThrottle;
    if (Bits(in.brake) != Bits(prev.brake)) mask |= kBrake;
    if (Bits(in.steer) != Bits(prev.steer)) mask |= kSteer;
    w.U8(mask);
    if (mask & kThrottle) w.Var(FloatStep(prev.throttle, in.throttle));
    if (mask & kBrake) w.Var(FloatStep(prev.brake, in.brake));
    if (mask & kSteer) w.Var(FloatStep(prev.steer, in.steer));
    w.Var(count);
    prev = in;
  }
}

}  // namespace

std::uint32_t Run::StepCount() const {
  std::uint64_t n = 0;
  for (const Frame& f : frames) n += f.steps.size();
  return static_cast<std::uint32_t>(n);
}

std::string Encode(const Run& run) {
  Writer w;
  w.Bytes(std::string_view(kMagic.data(), kMagic.size()));
  w.U16(kFormatVersion);
  const Header& h = run.header;
  // The length goes into one byte, so a longer version text is cut to 255 bytes.
  std::string_view version = std::string_view(h.gameVersion).substr(0, 255);
  w.U8(static_cast<std::uint8_t>(version.size()));
  w.Bytes(version);
  w.U8(static_cast<std::uint8_t>(h.mode));
  w.I32(h.envId);
  w.U16(static_cast<std::uint16_t>(h.level));
  w.U8(static_cast<std::uint8_t>(h.vehicle));
  for (int v : h.upgradeLevels) w.I32(v);
  for (int v : h.upgradeValues) w.I32(v);
  w.I32(h.tutorialState);
  w.U64(h.seed);
  w.U64(static_cast<std::uint64_t>(h.stepRemainder));

  // Frames: runs of frames with the same timing.
  std::vector<std::pair<const Frame*, std::uint64_t>> timing;
  for (const Frame& f : run.frames) {
    // Each frame is compared with the first of its group; the stored pointers hold because
    // run.frames does not change here.
    if (!timing.empty() && SameFrameTiming(*timing.back().first, f))
      ++timing.back().second;
    else
      timing.push_back({&f, 1});
  }
  w.Var(timing.size());
  for (const auto& [f, count] : timing) {
    w.Var(count);
    // A negative time would turn into a huge unsigned number that ReadFrames refuses, so it is
    // stored as 0.
    w.Var(static_cast<std::uint64_t>(f->realTicks < 0 ? 0 : f->realTicks));
    w.F32(f->timeScale);
    w.U8(static_cast<std::uint8_t>(f->steps.size()));
  }
  WriteInputs(w, run);

  w.Var(run.events.size());
  std::uint32_t last = 0;
  for (const Event& e : run.events) {
    // Events are stored as gaps and must be in frame order: frames 10, 10, 25 become 10, 0, 15.
    w.Var(e.frame - last);
    w.U8(static_cast<std::uint8_t>(e.kind));
    last = e.frame;
  }
  w.Var(run.checkpoints.size());
  for (std::uint32_t c : run.checkpoints) w.U32(c);
  w.U32(run.finishStep);
  w.U64(run.finalHash);
  w.U32(engine::Crc32(w.out()));
  return std::move(w.out());
}

namespace {

bool Fail(DecodeError& error, DecodeError::Kind kind, std::string reason) {
  error.kind = kind;
  error.reason = std::move(reason);
  return false;
}

bool ReadFrames(Reader& r, Run& run, DecodeError& error) {
  std::uint64_t timingRuns = r.Var();
  std::uint64_t total = 0;
  for (std::uint64_t i = 0; i < timingRuns && r.ok(); ++i) {
    std::uint64_t count = r.Var();
    std::uint64_t ticks = r.Var();
    float scale = r.F32();
    std::uint8_t steps = r.U8();
    if (!r.ok()) break;
    total += count;
    // The scale test is a negated range so that a NaN, which fails both comparisons, is refused
    // too.
    if (count == 0 || total > kMaxFrames || ticks > std::uint64_t(engine::Time::kTicksPerSecond) ||
        steps > engine::FrameClock::kMaxStepsPerFrame || !(scale >= 0.0f && scale <= 100.0f))
      return Fail(error, DecodeError::Damaged, "damaged: a frame that cannot be");
    Frame f;
    f.realTicks = static_cast<std::int64_t>(ticks);
    f.timeScale = scale;
    f.steps.resize(steps);
    run.frames.insert(run.frames.end(), count, f);
  }
  if (!r.ok()) return Fail(error, DecodeError::Damaged, "damaged: it ends inside its frames");
  return true;
}

// Keeps one running input, as WriteInputs does, so each entry changes only its masked floats and
// then fills the next count steps.
bool ReadInputs(Reader& r, Run& run, DecodeError& error) {
  std::uint64_t entries = r.Var();
  std::uint64_t steps = run.StepCount();
  std::uint64_t filled = 0;
  engine::VehicleInput in;
  size_t frame = 0, step = 0;
  for (std::uint64_t i = 0; i < entries && r.ok(); ++i) {
    std::uint8_t mask = r.U8();
    if (mask & ~(kThrottle | kBrake | kSteer | kHandbrake))
      return Fail(error, DecodeError::Damaged, "damaged: an input that cannot be");
    bool fits = true;
    auto change = [&](float& v, std::uint8_t bit) {
      if (!(mask & bit)) return;
      std::uint64_t s = r.Var();
      fits = fits && s <= kMaxFloatStep;
      if (fits) v = ApplyFloatStep(v, s);
    };
    change(in.throttle, kThrottle);
    change(in.brake, kBrake);
    change(in.steer, kSteer);
    if (!fits) return Fail(error, DecodeError::Damaged, "damaged: an input that cannot be");
    in.handbrake = (mask & kHandbrake) != 0;
    std::uint64_t count = r.Var();
    if (!r.ok()) break;
    if (count == 0 || count > steps - filled)
      return Fail(error, DecodeError::Damaged, "damaged: more inputs than steps");
    filled += count;
    for (; count > 0; --count) {
      while (step == run.frames[frame].steps.size()) ++frame, step = 0;
      run.frames[frame].steps[step++] = in;
    }
  }
  if (!r.ok()) return Fail(error, DecodeError::Damaged, "damaged: it ends inside its inputs");
  if (filled != steps) return Fail(error, DecodeError::Damaged, "damaged: fewer inputs than steps");
  return true;
}

bool ReadTail(Reader& r, Run& run, DecodeError& error) {
  std::uint64_t events = r.Var();
  if (!r.ok() || events > run.frames.size() * 8)
    return Fail(error, DecodeError::Damaged, "damaged: too many events");
  std::uint64_t frame = 0;
  for (std::uint64_t i = 0; i < events && r.ok(); ++i) {
    frame += r.Var();
    std::uint8_t kind = r.U8();
    if (!r.ok()) break;
    // Gaps add up to a frame index, which must name an existing frame. A new event kind needs
    // kLastEventKind raised, or it is refused here.
    if (frame >= run.frames.size() || kind == 0 || kind > kLastEventKind)
      return Fail(error, DecodeError::Damaged, "damaged: an event that cannot be");
    run.events.push_back({static_cast<std::uint32_t>(frame), static_cast<EventKind>(kind)});
  }
  std::uint64_t checkpoints = r.Var();
  // The count must match exactly: 150 steps have 150 / 60 = 2 checkpoints.
  if (!r.ok() || checkpoints != run.StepCount() / kCheckpointSteps)
    return Fail(error, DecodeError::Damaged, "damaged: its checkpoints do not match its steps");
  for (std::uint64_t i = 0; i < checkpoints; ++i) run.checkpoints.push_back(r.U32());
  run.finishStep = r.U32();
  run.finalHash = r.U64();
  if (!r.ok()) return Fail(error, DecodeError::Damaged, "damaged: it ends early");
  // Finishing on the very last step is valid; kNoFinish is exempt because as a number it lies
  // beyond the steps.
  if (run.finishStep != kNoFinish && run.finishStep > run.StepCount())
    return Fail(error, DecodeError::Damaged, "damaged: it finishes after its last step");
  return true;
}

}  // namespace

std::optional<Run> Decode(std::string_view bytes, DecodeError& error) {
  error = {};
  // Tested first so that a foreign file is reported as such and not as damaged.
  if (bytes.size() < kMagic.size() ||
      std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0) {
    Fail(error, DecodeError::NotAReplay, "not a replay of this game");
    return std::nullopt;
  }
  if (bytes.size() < 4 + 2 + 4) {
    Fail(error, DecodeError::Damaged, "damaged: it is too short");
    return std::nullopt;
  }
  std::string_view body = bytes.substr(0, bytes.size() - 4);
  Reader crc(bytes.substr(bytes.size() - 4));
  // The checksum comes before the version, so a corrupted version number is reported as damage and
  // not as another format.
  if (crc.U32() != engine::Crc32(body)) {
    Fail(error, DecodeError::Damaged, "damaged: its checksum does not match");
    return std::nullopt;
  }
  Reader r(body);
  r.Bytes(kMagic.size());
  std::uint16_t version = r.U16();
  if (version != kFormatVersion) {
    Fail(error, DecodeError::Version,
         "format version " + std::to_string(version) + ", this build replays version " +
             std::to_string(kFormatVersion));
    return std::nullopt;
  }
  Run run;
  Header& h = run.header;
  h.gameVersion = std::string(r.Bytes(r.U8()));
  h.mode = r.U8();
  h.envId = r.I32();
  h.level = r.U16();
  h.vehicle = r.U8();
  for (int& v : h.upgradeLevels) v = r.I32();
  for (int& v : h.upgradeValues) v = r.I32();
  h.tutorialState = r.I32();
  h.seed = r.U64();
  h.stepRemainder = static_cast<std::int64_t>(r.U64());
  if (!r.ok()) {
    Fail(error, DecodeError::Damaged, "damaged: it ends inside its header");
    return std::nullopt;
  }
  if (!ReadFrames(r, run, error) || !ReadInputs(r, run, error) || !ReadTail(r, run, error))
    return std::nullopt;
  if (!r.atEnd()) {
    Fail(error, DecodeError::Damaged, "damaged: bytes after its end");
    return std::nullopt;
  }
  return run;
}

// The running value carries over between calls, so the result depends on the order of the bytes
// but not on how they are split between calls.
void StateHash::Add(const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    hash_ ^= p[i];
    hash_ *= 0x100000001b3ull;
  }
}

// Hashes the bit pattern, so the smallest difference in a float counts, even 0.0 against -0.0.
void StateHash::AddFloat(float v) {
  std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
  Add(&bits, sizeof bits);
}

// Every integer enters as eight bytes, whatever type the caller had.
void StateHash::AddInt(std::int64_t v) { Add(&v, sizeof v); }

}  // namespace replay
