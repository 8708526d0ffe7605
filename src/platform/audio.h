#pragma once
// Sound: clips synthesised at start-up, a backend that plays voices (OpenAL Soft on the
// desktop, a null backend headless that still tracks what plays and for how long), the global
// pause, and the AudioSource component the game's sound players use.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene.h"

namespace engine {

class AudioClip {
 public:
  AudioClip(std::string name, int sampleRate, std::vector<int16_t> samples);
  const std::string& name() const { return name_; }
  int frequency() const { return sampleRate_; }
  const std::vector<int16_t>& samples() const { return samples_; }
  int samplesCount() const { return static_cast<int>(samples_.size()); }
  float length() const;  ///< seconds
  uint64_t id() const { return id_; }

 private:
  std::string name_;
  int sampleRate_;
  std::vector<int16_t> samples_;  // mono
  uint64_t id_;
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

/// The game's built-in sounds: "Click", "Click2", "Stars", "LevelComplete1".."3",
/// "LevelFailed", "Coins", "Nitro", "Crash", "Impact", "Engine" (a seamless loop; pitch it
/// with the revs), "Skid" (a seamless loop) and music "Music1".."Music3" (seamless loops).
/// Every clip peaks below -1 dBFS and holds nothing at or above kBandLimitHz; the engine
/// loop stays inside that band up to kEngineMaxPitch.
namespace clips {
inline constexpr int kClipRate = 44100;
inline constexpr float kBandLimitHz = 11000.0f;
/// Samples in one firing period of the engine loop (its fundamental at pitch 1: 55.125 Hz).
inline constexpr int kEnginePeriod = 800;
inline constexpr float kEngineMaxPitch = 4.0f;
AudioClipRef Get(std::string_view name);  ///< null for an unknown name
std::vector<std::string> Names();
std::vector<AudioClipRef> Music();
}  // namespace clips

/// The mixer groups a source belongs to; each has a volume under the master volume.
enum class AudioGroup { Effects, Music };
inline constexpr int kAudioGroupCount = 2;

/// Plays voices; one backend is active at a time.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual bool IsNull() const = 0;
  virtual int CreateVoice() = 0;
  virtual void DestroyVoice(int voice) = 0;
  virtual void SetClip(int voice, AudioClipRef clip) = 0;
  virtual void Play(int voice) = 0;  ///< from the start
  virtual void Stop(int voice) = 0;
  virtual void SetPaused(int voice, bool paused) = 0;  ///< this voice only
  virtual void SetGain(int voice, float gain) = 0;
  /// The gain last set on a voice (0 for an unknown one).
  virtual float Gain(int voice) = 0;
  virtual void SetPitch(int voice, float pitch) = 0;
  virtual void SetLoop(int voice, bool loop) = 0;
  /// Playing, or held by a pause (its own or the global one).
  virtual bool IsPlaying(int voice) = 0;
  virtual float Time(int voice) = 0;  ///< seconds into the clip
  virtual void SetGlobalPause(bool paused) = 0;
  virtual void SetMasterGain(float gain) = 0;
  virtual float MasterGain() const = 0;
  /// Advances voices by real seconds (the null backend's clock; OpenAL runs on its own).
  virtual void Update(float realDelta) = 0;
};

class Audio {
 public:
  static AudioBackend& Backend();
  /// Opens the sound device (OpenAL Soft). Without one: one warning, and the null backend.
  static bool StartDevice();
  /// Back to the null backend (headless; a fresh engine).
  static void UseNull();
  /// Plays through `backend` from now on (tests: a loopback mixer). Sources made before
  /// take new voices at their next Play.
  static void UseBackend(std::unique_ptr<AudioBackend> backend);
  static bool deviceOpen();

  /// Pauses every source (AudioListener.pause).
  static void SetPause(bool paused);
  static bool pause();
  static void SetVolume(float volume);  ///< master volume 0..1
  static float volume();
  /// A group's volume 0..1 (all 1 in a fresh engine), multiplied into its sources' gains.
  static void SetGroupVolume(AudioGroup group, float volume);
  static float groupVolume(AudioGroup group);
  static void ResetGroupVolumes();
  /// Lowers a group to `gain` (0..1) for `seconds` of real time, then brings it back over a
  /// short fade (music under a wreck or a result screen's sound). A deeper or longer duck
  /// already running is kept.
  static void Duck(AudioGroup group, float gain, float seconds);
  /// What the duck leaves of a group now (1 when none is running).
  static float duckGain(AudioGroup group);

  /// Clip names in the order sources started them (the automation `sound` check).
  static const std::vector<std::string>& PlayLog();
  static void RecordPlay(const std::string& clipName);
  static void ClearPlayLog();

  static void Update(float realDelta);
};

std::unique_ptr<AudioBackend> CreateNullAudioBackend();
/// Null when no device opens; `error` says why.
std::unique_ptr<AudioBackend> CreateOpenALBackend(std::string* error);

/// OpenAL Soft mixing into memory instead of a device: deterministic, for tests.
class LoopbackAudioBackend : public AudioBackend {
 public:
  /// Mixes the next `frames` stereo frames of 16-bit samples into `out`.
  virtual void Render(int16_t* out, int frames) = 0;
};
std::unique_ptr<LoopbackAudioBackend> CreateOpenALLoopbackBackend(int sampleRate,
                                                                  std::string* error);

/// A sound on a scene object. Field changes (volume, pitch, loop, mute) reach the playing
/// voice within the frame; the clip changes at the next Play.
class AudioSource final : public Component {
 public:
  AudioSource() = default;
  explicit AudioSource(AudioClipRef clip, float volume = 1.0f, bool loop = false);
  ~AudioSource() override;

  AudioClipRef clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;
  AudioGroup group = AudioGroup::Effects;

  void Play();  ///< from the start (a playing sound restarts)
  void Stop();
  void Pause();
  void UnPause();
  /// A fire-and-forget copy of `clip` that does not interrupt this source.
  void PlayOneShot(AudioClipRef clip, float volumeScale = 1.0f);
  bool isPlaying() const;
  float time() const;
  /// How many times Play() started a clip (a restart counts again).
  int playCount() const { return playCount_; }
  /// The gain its voice plays at now (volume, mute and group volume applied); 0 with no voice.
  float voiceGain() const;

  void OnEnable() override;
  void OnDisable() override;
  /// Pushes the fields to the voice (the audio system calls it every frame).
  void Sync();

 private:
  int Voice();
  void ApplyFields(int voice);
  int voice_ = 0;
  int playCount_ = 0;
  uint64_t backendGeneration_ = 0;
  AudioClipRef voiceClip_;
  std::vector<int> oneShots_;
};

/// Advances voices and keeps sources in step with their fields (add to the World once).
class AudioSystem final : public EngineSystem {
 public:
  AudioSystem();  ///< a fresh engine: no global pause, an empty play log
  void AfterLateUpdate() override;
};

/// Changes whenever the backend is replaced; voices of an older backend are gone.
uint64_t AudioBackendGeneration();

}  // namespace engine
