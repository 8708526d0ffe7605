#pragma once
// A recorded level run and its file. A run is re-simulated from the level, mode, vehicle and
// its upgrades, the seed and, frame by frame, the frame's real time, the clock scale, and the
// driver's input of each fixed step as the vehicle consumed it, plus the presses that change
// the run between steps (nitro, reset, revive, pause). Every 60 steps a checkpoint hash of
// the run's state lets a re-simulation name the first step that went another way.
//
// The file (little-endian): "GLRP", format version, game version, the header, the frames and
// inputs run-length encoded, the events, the checkpoints, the finish step and the final hash,
// and a CRC-32 of everything before it. The README describes it field by field.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vehicle_physics.h"

namespace replay {

inline constexpr std::array<char, 4> kMagic{'G', 'L', 'R', 'P'};
inline constexpr std::uint16_t kFormatVersion = 1;
/// A checkpoint hash is taken after every this many fixed steps.
inline constexpr std::uint32_t kCheckpointSteps = 60;
/// No finish: the run was saved before it ended.
inline constexpr std::uint32_t kNoFinish = 0xFFFFFFFFu;
/// A replay file is refused above this size (an hour of the densest input is about 2 MiB).
inline constexpr std::size_t kMaxFileBytes = std::size_t{8} << 20;

/// The presses that change a run between fixed steps; each happens at a frame's update.
enum class EventKind : std::uint8_t {
  NitroOn = 1,
  NitroOff = 2,
  Reset = 3,       ///< the stuck vehicle was put back on the road
  Revive = 4,      ///< a wreck's revive was paid
  ReviveTime = 5,  ///< a time-up revive was paid
  Pause = 6,
  Resume = 7,
};
inline constexpr std::uint8_t kLastEventKind = 7;

struct Event {
  std::uint32_t frame = 0;
  EventKind kind = EventKind::NitroOn;
  bool operator==(const Event&) const = default;
};

/// One frame of the run: its real time, the clock scale it began with, and the input of each
/// fixed step it ran.
struct Frame {
  std::int64_t realTicks = 0;
  float timeScale = 1.0f;
  std::vector<engine::VehicleInput> steps;
};

struct Header {
  std::string gameVersion;
  int mode = 1;     ///< 1 or 2: the level scene's mode, as in the best-time keys
  int envId = 1;    ///< DataCentre::EnvID as the run began
  int level = 0;    ///< level index, from 0
  int vehicle = 0;  ///< vehicle index
  /// The vehicle's upgrade levels: speed, nitro, brakes, acceleration, handling.
  std::array<int, 5> upgradeLevels{};
  /// The vehicle's values those levels gave: top speed, nitro speed, brakes, torque, handling.
  std::array<int, 5> upgradeValues{};
  int tutorialState = 0;
  std::uint64_t seed = 0;
  /// Ticks of game time the frame clock carried towards the next fixed step at the start.
  std::int64_t stepRemainder = 0;
  bool operator==(const Header&) const = default;
};

struct Run {
  Header header;
  std::vector<Frame> frames;
  std::vector<Event> events;
  std::vector<std::uint32_t> checkpoints;  ///< after steps 60, 120, ...
  std::uint32_t finishStep = kNoFinish;
  std::uint64_t finalHash = 0;
  std::uint32_t StepCount() const;
};

/// The file's bytes.
std::string Encode(const Run& run);

/// Why a file could not be read, one line each.
struct DecodeError {
  enum Kind { None, Damaged, NotAReplay, Version } kind = None;
  std::string reason;
};
/// The run in `bytes`; empty with `error` set when it is damaged (its checksum or its
/// structure), from another game, or of a format version this build cannot replay.
std::optional<Run> Decode(std::string_view bytes, DecodeError& error);

/// FNV-1a 64 over bytes, fed piece by piece.
class StateHash {
 public:
  void Add(const void* data, std::size_t size);
  void AddFloat(float v);
  void AddInt(std::int64_t v);
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

}  // namespace replay
