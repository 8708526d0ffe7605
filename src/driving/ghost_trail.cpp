/*
 * Stores a recorded run as a compact binary file and plays it back as interpolated poses. Encode
 * rounds positions, rotations and steering to small integers and ends with a checksum; Decode
 * checks the bytes in stages before it builds a trail. Load falls back to a backup copy when the
 * main file gives no trail, and KeepIfFaster replaces the stored run only with a quicker one. At
 * reads a trail in memory and touches no file.
 */
#include "driving/ghost_trail.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/clock.h"
#include "platform/crc32.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/store_file.h"
#include "progress/data_centre.h"

namespace ghost_trail {
namespace {

using engine::Quaternion;
using engine::Vector3;

// The highest level number of a mode, as shown.
int LevelsOf(int mode) {
  // Any other mode has 0 levels, so the range checks that use this refuse each of its level
  // numbers.
  return mode == 1   ? static_cast<int>(DataCentre::kLevelsMode01)
         : mode == 2 ? static_cast<int>(DataCentre::kLevelsMode02)
                     : 0;
}

// ---- little-endian writing and reading

void Put(std::string& out, std::uint64_t v, int bytes) {
  // The lowest byte goes first: 0x0102 in two bytes is written as 02 01.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Does no bounds check: Decode compares the sizes before it reads the header and again before it
// reads the samples.
std::uint64_t Get(std::string_view in, std::size_t at, int bytes) {
  std::uint64_t v = 0;
  // The unsigned cast keeps a byte of 0x80 or more from being sign-extended over the higher bytes.
  for (int i = 0; i < bytes; ++i)
    v |= std::uint64_t{static_cast<unsigned char>(in[at + i])} << (8 * i);
  return v;
}

// ---- quantisation

constexpr float kMillimetres = 1000.0f;
// Positions beyond this many metres from the origin are clamped (no track comes near).
constexpr float kMaxMetres = 2.0e6f;
// The three smallest components of a unit quaternion lie within ±1/√2.
constexpr float kSmallest = 0.70710678f;
constexpr int kComponentBits = 10;
constexpr float kComponentSteps = (1 << kComponentBits) - 1;

// The clamp comes before the conversion: 2.0e6 m is 2.0e9 mm, which still fits a signed 32-bit
// integer. 1.25 m becomes 1250.
std::int32_t Millimetres(float metres) {
  return static_cast<std::int32_t>(
      std::lround(std::clamp(metres, -kMaxMetres, kMaxMetres) * kMillimetres));
}

// The largest component is left out (its index in the top two bits) and rebuilt from the
// others; the quaternion is flipped so that it is positive.
std::uint32_t PackRotation(Quaternion q) {
  // The bound on the three smaller components holds only at unit length.
  q = q.Normalized();
  float c[4] = {q.x, q.y, q.z, q.w};
  int largest = 0;
  for (int i = 1; i < 4; ++i)
    if (std::fabs(c[i]) > std::fabs(c[largest])) largest = i;
  // A quaternion and its negation are the same rotation, so the sign of the omitted component need
  // not be stored.
  float sign = c[largest] < 0 ? -1.0f : 1.0f;
  std::uint32_t packed = static_cast<std::uint32_t>(largest) << 30;
  // The three kept components take ten bits each, at shifts 20, 10 and 0, in x, y, z, w order with
  // the largest skipped. UnpackRotation must walk them in the same order.
  int shift = 20;
  for (int i = 0; i < 4; ++i) {
    if (i == largest) continue;
    // Maps the range of a small component to 0..1 and then to 0..1023. For the identity rotation w
    // is left out and each zero becomes 0.5, so 511.5 rounds to 512 and reads back as about
    // 0.0007, not exactly 0.
    float unit = std::clamp(c[i] * sign / kSmallest, -1.0f, 1.0f) * 0.5f + 0.5f;
    packed |= static_cast<std::uint32_t>(std::lround(unit * kComponentSteps)) << shift;
    shift -= kComponentBits;
  }
  return packed;
}

Quaternion UnpackRotation(std::uint32_t packed) {
  int largest = static_cast<int>(packed >> 30);
  float c[4] = {};
  float sum = 0;
  int shift = 20;
  for (int i = 0; i < 4; ++i) {
    if (i == largest) continue;
    float unit = static_cast<float>((packed >> shift) & 0x3ff) / kComponentSteps;
    c[i] = (unit * 2.0f - 1.0f) * kSmallest;
    sum += c[i] * c[i];
    shift -= kComponentBits;
  }
  // Rounded components can square to slightly more than 1 in total; the floor at 0 keeps the root
  // from becoming NaN.
  c[largest] = std::sqrt(std::max(0.0f, 1.0f - sum));
  return Quaternion(c[0], c[1], c[2], c[3]).Normalized();
}

// Steering is kept in steps of half a degree: 12.3 becomes 25 and reads back as 12.5.
std::int8_t HalfDegrees(float degrees) {
  return static_cast<std::int8_t>(
      std::lround(std::clamp(degrees, -kMaxSteerDegrees, kMaxSteerDegrees) * 2.0f));
}

bool Refuse(std::string& why, std::string reason) {
  why = std::move(reason);
  return false;
}

std::optional<Trail> Bad(std::string& why, std::string reason) {
  why = std::move(reason);
  return std::nullopt;
}

// Runs before the sample array is allocated, so the count is bounded by then. A positive interval
// also matters to At, which divides by it.
bool HeaderIsSane(const Trail& t, std::size_t count, std::uint16_t zero, std::string& why) {
  if (t.mode != 1 && t.mode != 2) return Refuse(why, "the mode is not 1 or 2");
  if (t.level < 1 || t.level > LevelsOf(t.mode)) return Refuse(why, "no such level");
  if (t.vehicle < 0 || t.vehicle >= static_cast<int>(DataCentre::kVehicles))
    return Refuse(why, "no such vehicle");
  if (zero != 0) return Refuse(why, "a reserved field is not zero");
  if (count == 0 || count > kMaxSamples) return Refuse(why, "the sample count is out of range");
  if (t.intervalTicks <= 0 || t.intervalTicks > engine::Time::kTicksPerSecond)
    return Refuse(why, "the sample interval is out of range");
  if (t.finishTicks <= 0 || t.finishTicks > kMaxFinishTicks)
    return Refuse(why, "the finish time is out of range");
  if (t.startTicks < 0 || t.startTicks > t.finishTicks)
    return Refuse(why, "the first sample lies outside the run");
  return true;
}

}  // namespace

// The field order and widths are the file format, and Decode reads the same fields at fixed
// offsets, so a change here needs the matching change there and a new kVersion. A sample takes 17
// bytes: three 4-byte coordinates, a 4-byte rotation and one byte of steering.
std::string Encode(const Trail& trail) {
  std::string out;
  out.reserve(kHeaderBytes + trail.samples.size() * kSampleBytes + kChecksumBytes);
  out.append(kMagic, sizeof kMagic);
  Put(out, kVersion, 2);
  Put(out, static_cast<std::uint8_t>(trail.mode), 1);
  Put(out, static_cast<std::uint8_t>(trail.vehicle), 1);
  Put(out, static_cast<std::uint16_t>(trail.level), 2);
  Put(out, 0, 2);
  Put(out, static_cast<std::uint32_t>(trail.samples.size()), 4);
  Put(out, static_cast<std::uint64_t>(trail.startTicks), 8);
  Put(out, static_cast<std::uint64_t>(trail.intervalTicks), 8);
  Put(out, static_cast<std::uint64_t>(trail.finishTicks), 8);
  for (const Sample& s : trail.samples) {
    Put(out, static_cast<std::uint32_t>(Millimetres(s.position.x)), 4);
    Put(out, static_cast<std::uint32_t>(Millimetres(s.position.y)), 4);
    Put(out, static_cast<std::uint32_t>(Millimetres(s.position.z)), 4);
    Put(out, PackRotation(s.rotation), 4);
    Put(out, static_cast<std::uint8_t>(HalfDegrees(s.steer)), 1);
  }
  // The checksum is computed before its own bytes are appended, so it covers the header and the
  // samples.
  Put(out, engine::Crc32(out), 4);
  return out;
}

// The version is tested before the checksum, so a file in another format version is reported as
// that and not as damaged. On refusal the result is empty and why holds the reason.
std::optional<Trail> Decode(std::string_view bytes, std::string& why) {
  // Guarantees that the magic, the fixed header offsets and the checksum can be read.
  if (bytes.size() < kHeaderBytes + kChecksumBytes) return Bad(why, "too short");
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return Bad(why, "not a ghost trail");
  if (Get(bytes, 4, 2) != kVersion) return Bad(why, "a version this game cannot read");
  std::size_t body = bytes.size() - kChecksumBytes;
  if (engine::Crc32(bytes.substr(0, body)) != Get(bytes, body, 4))
    return Bad(why, "damaged (the checksum does not match)");
  Trail t;
  t.mode = static_cast<int>(Get(bytes, 6, 1));
  t.vehicle = static_cast<int>(Get(bytes, 7, 1));
  t.level = static_cast<int>(Get(bytes, 8, 2));
  auto zero = static_cast<std::uint16_t>(Get(bytes, 10, 2));
  std::size_t count = static_cast<std::size_t>(Get(bytes, 12, 4));
  // Read as signed: a huge unsigned value is a negative time and refused as one.
  t.startTicks = static_cast<std::int64_t>(Get(bytes, 16, 8));
  t.intervalTicks = static_cast<std::int64_t>(Get(bytes, 24, 8));
  t.finishTicks = static_cast<std::int64_t>(Get(bytes, 32, 8));
  if (!HeaderIsSane(t, count, zero, why)) return std::nullopt;
  // The match must be exact, which keeps the sample reads below inside the body: 100 samples need
  // 1700 bytes.
  if (body - kHeaderBytes != count * kSampleBytes)
    return Bad(why, "the size does not match the sample count");
  t.samples.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t at = kHeaderBytes + i * kSampleBytes;
    auto mm = [&](std::size_t off) {
      // Going through the signed type restores negative coordinates: 0xffffffff is -1 mm, not four
      // million metres.
      return static_cast<float>(static_cast<std::int32_t>(Get(bytes, at + off, 4))) / kMillimetres;
    };
    Sample& s = t.samples[i];
    s.position = {mm(0), mm(4), mm(8)};
    s.rotation = UnpackRotation(static_cast<std::uint32_t>(Get(bytes, at + 12, 4)));
    s.steer = static_cast<float>(static_cast<std::int8_t>(Get(bytes, at + 16, 1))) * 0.5f;
  }
  return t;
}

// Times before the start hold the first pose and times past the end hold the last. Between them
// two neighbours are blended: with start 100 and interval 60, tick 250 is 150 in, which is index 2
// with 30 left over, so the pose lies halfway between samples 2 and 3.
Sample At(const Trail& trail, std::int64_t ticks) {
  if (trail.samples.empty()) return {};
  if (ticks <= trail.startTicks || trail.intervalTicks <= 0) return trail.samples.front();
  std::int64_t since = ticks - trail.startTicks;
  std::int64_t index = since / trail.intervalTicks;
  // Also ensures that the sample after index exists for the blend.
  if (index >= static_cast<std::int64_t>(trail.samples.size()) - 1) return trail.samples.back();
  const Sample& a = trail.samples[static_cast<std::size_t>(index)];
  const Sample& b = trail.samples[static_cast<std::size_t>(index) + 1];
  float f = static_cast<float>(since - index * trail.intervalTicks) /
            static_cast<float>(trail.intervalTicks);
  return {Vector3::Lerp(a.position, b.position, f), Quaternion::Slerp(a.rotation, b.rotation, f),
          a.steer + (b.steer - a.steer) * f};
}

// Mode 1, level 5 gives replays/mode1_level5.ghost under the data directory.
std::string FilePath(int mode, int level) {
  return engine::Device::DataDirectory() + "/replays/mode" + std::to_string(mode) + "_level" +
         std::to_string(level) + ".ghost";
}

namespace {

std::string BackupPath(const std::string& path) { return path + ".bak"; }

// An empty result has two meanings, told apart by damaged: true when the file was unusable or its
// content refused, false when the read found no file to judge.
std::optional<Trail> Read(const std::string& path, int mode, int level, bool& damaged) {
  std::string bytes;
  engine::StoreFileRefusal refusal;
  engine::StoreFileRead read = engine::ReadStoreFile(path, kMaxFileBytes, bytes, refusal);
  damaged = read == engine::StoreFileRead::Unusable;
  if (read != engine::StoreFileRead::Read) {
    if (damaged) engine::Log::Warning("ghost trail ", path, ": ", refusal.why);
    return std::nullopt;
  }
  std::string why;
  std::optional<Trail> trail = Decode(bytes, why);
  // A valid trail under another level's file name is refused, since its path would not fit this
  // track.
  if (trail && (trail->mode != mode || trail->level != level)) {
    trail.reset();
    why = "it is the trail of another level";
  }
  if (!trail) {
    damaged = true;
    engine::Log::Warning("ghost trail ", path, " is refused: ", why);
  }
  return trail;
}

}  // namespace

std::optional<Trail> Load(int mode, int level) {
  if (level < 1 || level > LevelsOf(mode)) return std::nullopt;
  const std::string path = FilePath(mode, level);
  bool damaged = false;
  if (std::optional<Trail> trail = Read(path, mode, level, damaged)) return trail;
  // The backup is tried whether the main file was absent or refused.
  return Read(BackupPath(path), mode, level, damaged);
}

// Returns true only when the new trail has been written. An invalid level, a stored time that is
// as good or better, or a file error returns false.
bool KeepIfFaster(const Trail& trail) {
  if (trail.samples.empty() || trail.level < 1 || trail.level > LevelsOf(trail.mode)) return false;
  const std::string path = FilePath(trail.mode, trail.level);
  bool damaged = false;
  std::optional<Trail> kept = Read(path, trail.mode, trail.level, damaged);
  if (!kept && damaged) {
    // The damaged file is not the one to beat; the previous copy, if good, is.
    bool backupDamaged = false;
    kept = Read(BackupPath(path), trail.mode, trail.level, backupDamaged);
  }
  // A tie keeps the stored run: 5000 ticks against 5000 changes nothing.
  if (kept && kept->finishTicks <= trail.finishTicks) return false;
  const std::string folder = engine::Device::DataDirectory() + "/replays";
  // The folder already existing is the normal case after the first kept run.
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
    engine::Log::Warning("cannot make ", folder, ": ", std::strerror(errno));
    return false;
  }
  std::string error;
  // A damaged file is dropped rather than kept over a good previous copy.
  if (!engine::ReplaceFileAtomically(path, Encode(trail),
                                     damaged ? std::string() : BackupPath(path), error)) {
    engine::Log::Warning("cannot keep the ghost trail ", path, ": ", error);
    return false;
  }
  return true;
}

}  // namespace ghost_trail
