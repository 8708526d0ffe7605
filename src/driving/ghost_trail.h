#pragma once
// The pose trail of a level run, which the ghost drives on the next start of that level: the
// vehicle's chassis pose and front-wheel steering, sampled every few physics steps against
// the run's clock, with the run's finish time and the vehicle it was driven with.
//
// The file `replays/mode<m>_level<n>.ghost` in the data directory keeps the fastest finish of
// each level. It is little-endian: a 40-byte header ("GLGT", version, mode, vehicle, level,
// a zero field, the sample count, the clock time of the first sample, the time between
// samples and the finish time, all times in clock ticks), 17 bytes a sample (position in
// millimetres as three int32, the rotation packed into 32 bits as its three smallest
// components, steering in half degrees as an int8), then a CRC-32 of everything before it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace ghost_trail {

inline constexpr char kMagic[4] = {'G', 'L', 'G', 'T'};
inline constexpr std::uint16_t kVersion = 1;
inline constexpr std::size_t kHeaderBytes = 40;
inline constexpr std::size_t kSampleBytes = 17;
inline constexpr std::size_t kChecksumBytes = 4;
/// Half an hour of samples at 20 a second: a longer run is nobody's best.
inline constexpr std::size_t kMaxSamples = 36000;
inline constexpr std::size_t kMaxFileBytes =
    kHeaderBytes + kMaxSamples * kSampleBytes + kChecksumBytes;
/// The longest finish time a trail may say it took (a day, as the best times allow).
inline constexpr std::int64_t kMaxFinishTicks = std::int64_t{86400} * 600000;
/// Steering as stored: half degrees in an int8.
inline constexpr float kMaxSteerDegrees = 63.5f;

struct Sample {
  engine::Vector3 position;
  engine::Quaternion rotation;
  float steer = 0.0f;  ///< the front wheels' angle about the chassis's up, degrees
};

struct Trail {
  int mode = 0;                    ///< 1 or 2, as the best times count them
  int level = 0;                   ///< as shown, from 1
  int vehicle = 0;                 ///< the vehicle index it was driven with
  std::int64_t startTicks = 0;     ///< the run's clock at the first sample
  std::int64_t intervalTicks = 0;  ///< between two samples
  std::int64_t finishTicks = 0;    ///< the run's clock at the finish
  std::vector<Sample> samples;
};

/// The trail as stored: its samples quantised, the checksum at the end.
std::string Encode(const Trail& trail);
/// A trail from its stored bytes; empty when they are not a whole, undamaged trail of this
/// version with sane values, and `why` then says what is wrong.
std::optional<Trail> Decode(std::string_view bytes, std::string& why);

/// The pose at the run's clock `ticks`: interpolated between the samples around it; the
/// first sample before the trail starts and the last one after it ends.
Sample At(const Trail& trail, std::int64_t ticks);

/// "<data directory>/replays/mode<m>_level<n>.ghost".
std::string FilePath(int mode, int level);
/// The kept trail of a level: the file, else its previous copy when the file is missing or
/// damaged; empty when neither is a trail of that mode and level.
std::optional<Trail> Load(int mode, int level);
/// Keeps `trail` as its level's trail when it finished faster than the kept one, or none is
/// kept; the replaced file stays as the previous copy (a damaged one never replaces it).
/// True when the file was written.
bool KeepIfFaster(const Trail& trail);

}  // namespace ghost_trail
