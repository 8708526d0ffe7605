/*
 * Turns the game's sound calls into voices on whichever backend is active, and keeps the settings
 * that outlive a single voice. Sources hold plain integer voice ids, stamped with the generation
 * of the backend that issued them; replacing the backend bumps the generation, so old ids are
 * dropped instead of being used on the new one. Each frame the audio system first pushes the
 * fields of the enabled sources to their voices, then advances the ducks and the backend's clock.
 * Volume is applied in two stages: source, group and duck gains are multiplied here, while the
 * master volume is handed to the backend.
 */
#include "platform/audio.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <unordered_map>

#include "platform/clock.h"
#include "platform/log.h"

namespace engine {
namespace {

// Atomic because clips are synthesised on several threads at once, and each needs its own id.
std::atomic<uint64_t> nextClipId{1};

// Makes no sound but keeps each voice's state, so that timing can be followed without a device.
// Ids start at 1, which leaves 0 free to mean no voice, and calls with an unknown id are ignored
// or answer zero.
class NullAudioBackend final : public AudioBackend {
 public:
  bool IsNull() const override { return true; }
  int CreateVoice() override {
    int id = next_++;
    voices_[id] = Voice{};
    return id;
  }
  void DestroyVoice(int v) override { voices_.erase(v); }
  void SetClip(int v, AudioClipRef clip) override {
    if (Voice* x = Find(v)) {
      x->clip = std::move(clip);
      x->playing = false;
      x->time = 0;
    }
  }
  void Play(int v) override {
    if (Voice* x = Find(v)) {
      x->playing = x->clip != nullptr;
      x->paused = false;
      x->time = 0;
    }
  }
  void Stop(int v) override {
    if (Voice* x = Find(v)) {
      x->playing = false;
      x->paused = false;
      x->time = 0;
    }
  }
  void SetPaused(int v, bool p) override {
    // A pause takes hold only on a playing voice. It leaves the playing flag set, so a paused
    // voice still counts as playing.
    if (Voice* x = Find(v)) x->paused = p && x->playing;
  }
  void SetGain(int v, float g) override {
    if (Voice* x = Find(v)) x->gain = std::max(g, 0.0f);
  }
  float Gain(int v) override {
    Voice* x = Find(v);
    return x ? x->gain : 0.0f;
  }
  void SetPitch(int v, float p) override {
    if (Voice* x = Find(v)) x->pitch = p;
  }
  void SetLoop(int v, bool l) override {
    if (Voice* x = Find(v)) x->loop = l;
  }
  bool IsPlaying(int v) override {
    Voice* x = Find(v);
    return x && x->playing;
  }
  float Time(int v) override {
    Voice* x = Find(v);
    return x ? x->time : 0.0f;
  }
  void SetGlobalPause(bool p) override { globalPause_ = p; }
  void SetMasterGain(float g) override { masterGain_ = std::clamp(g, 0.0f, 1.0f); }
  float MasterGain() const override { return masterGain_; }
  void Update(float dt) override {
    if (globalPause_) return;
    for (auto& [id, x] : voices_) {
      if (!x.playing || x.paused || !x.clip) continue;
      float length = x.clip->length();
      // Speed follows the size of the pitch: at pitch 2 a 0.1 s step moves 0.2 s into the clip,
      // and a negative pitch also moves forwards.
      x.time += dt * std::fabs(x.pitch);
      if (x.time >= length) {
        // The remainder is carried over to keep a loop in time: 2.2 s into a 2 s clip becomes 0.2
        // s. An empty clip ends even when looping, since a remainder by zero is not a number.
        if (x.loop && length > 0) {
          x.time = std::fmod(x.time, length);
        } else {
          x.playing = false;
          x.time = 0;
        }
      }
    }
  }

 private:
  struct Voice {
    AudioClipRef clip;
    bool playing = false, paused = false, loop = false;
    float pitch = 1.0f, time = 0.0f, gain = 1.0f;
  };
  Voice* Find(int v) {
    auto it = voices_.find(v);
    return it == voices_.end() ? nullptr : &it->second;
  }
  std::unordered_map<int, Voice> voices_;
  int next_ = 1;
  bool globalPause_ = false;
  float masterGain_ = 1.0f;
};

std::array<float, kAudioGroupCount> GroupDefaults() {
  std::array<float, kAudioGroupCount> g;
  g.fill(1.0f);
  return g;
}

// A value outside the enum falls back to the first group, so the arrays are never indexed out of
// range.
int GroupIndex(AudioGroup group) {
  int i = static_cast<int>(group);
  return i >= 0 && i < kAudioGroupCount ? i : 0;
}

struct AudioState {
  std::unique_ptr<AudioBackend> backend = CreateNullAudioBackend();
  // Starts at 1 while a new source holds 0, so a source's first use of its voice always creates
  // one.
  uint64_t generation = 1;
  std::vector<AudioSource*> sources;
  bool device = false;
  bool paused = false;
  float volume = 1.0f;
  std::array<float, kAudioGroupCount> groups = GroupDefaults();
  struct DuckState {
    float gain = 1.0f;  // the depth while held
    float hold = 0.0f;  // seconds left at that depth
    float now = 1.0f;   // what it leaves of the group now
  };
  std::array<DuckState, kAudioGroupCount> ducks{};
  std::vector<std::string> playLog;
};

AudioState& A() {
  static AudioState s;
  return s;
}

float GroupGain(AudioGroup group) {
  return Audio::groupVolume(group) * A().ducks[GroupIndex(group)].now;
}

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<int16_t> samples)
    : name_(std::move(name)),
      sampleRate_(std::max(sampleRate, 1)),
      samples_(std::move(samples)),
      id_(nextClipId.fetch_add(1)) {}

float AudioClip::length() const { return static_cast<float>(samples_.size()) / sampleRate_; }

std::unique_ptr<AudioBackend> CreateNullAudioBackend() {
  return std::make_unique<NullAudioBackend>();
}

AudioBackend& Audio::Backend() { return *A().backend; }

bool Audio::StartDevice() {
  if (A().device) return true;
  std::string error;
  auto openal = CreateOpenALBackend(&error);
  if (!openal) {
    Log::Warning("no sound device (", error, "): the game runs silent");
    return false;
  }
  // Sources created on the null backend would be lost: switch before any scene exists.
  A().backend = std::move(openal);
  ++A().generation;
  A().device = true;
  // The new backend has not been told of a pause or volume set earlier, so both are repeated to
  // it.
  A().backend->SetGlobalPause(A().paused);
  A().backend->SetMasterGain(A().volume);
  return true;
}

// Unlike UseBackend, this also clears the pause, volumes, ducks and play log. The list of enabled
// sources stays, and their old voices are recognised as stale by the generation.
void Audio::UseNull() {
  A().backend = CreateNullAudioBackend();
  ++A().generation;
  A().device = false;
  A().paused = false;
  A().volume = 1.0f;
  A().groups = GroupDefaults();
  A().ducks = {};
  A().playLog.clear();
}

void Audio::UseBackend(std::unique_ptr<AudioBackend> backend) {
  if (!backend) return;
  A().backend = std::move(backend);
  ++A().generation;
  A().device = !A().backend->IsNull();
  A().backend->SetGlobalPause(A().paused);
  A().backend->SetMasterGain(A().volume);
}

bool Audio::deviceOpen() { return A().device; }

void Audio::SetPause(bool paused) {
  A().paused = paused;
  A().backend->SetGlobalPause(paused);
}
bool Audio::pause() { return A().paused; }

void Audio::SetVolume(float v) {
  A().volume = std::clamp(v, 0.0f, 1.0f);
  A().backend->SetMasterGain(A().volume);
}
float Audio::volume() { return A().volume; }

void Audio::SetGroupVolume(AudioGroup group, float v) {
  // Playing voices take it at the next sync, within the frame.
  A().groups[GroupIndex(group)] = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}
float Audio::groupVolume(AudioGroup group) { return A().groups[GroupIndex(group)]; }
void Audio::ResetGroupVolumes() {
  A().groups = GroupDefaults();
  A().ducks = {};
}

// A request no deeper than the running duck can only lengthen it: with 0.3 held for 2 more
// seconds, asking for 0.5 over 3 seconds keeps 0.3 and holds it for 3. A deeper request replaces
// both depth and time.
void Audio::Duck(AudioGroup group, float gain, float seconds) {
  if (!std::isfinite(gain) || !std::isfinite(seconds)) return;
  auto& d = A().ducks[GroupIndex(group)];
  gain = std::clamp(gain, 0.0f, 1.0f);
  if (d.hold > 0 && d.gain <= gain) {
    d.hold = std::max(d.hold, seconds);
    return;
  }
  d.gain = gain;
  d.hold = std::max(seconds, 0.0f);
  d.now = std::min(d.now, gain);
}

float Audio::duckGain(AudioGroup group) { return A().ducks[GroupIndex(group)].now; }

const std::vector<std::string>& Audio::PlayLog() { return A().playLog; }
void Audio::RecordPlay(const std::string& name) { A().playLog.push_back(name); }
void Audio::ClearPlayLog() { A().playLog.clear(); }

void Audio::Update(float dt) {
  constexpr float kDuckRecovery = 1.5f;  // per second, back to full
  for (auto& d : A().ducks) {
    // The step that uses up the hold still plays at full depth; recovery begins with the next one.
    // From 0.25 the way back to 1 takes half a second.
    if (d.hold > 0) {
      d.hold = std::max(0.0f, d.hold - dt);
      d.now = d.gain;
    } else {
      d.now = std::min(1.0f, d.now + kDuckRecovery * std::max(dt, 0.0f));
    }
  }
  A().backend->Update(dt);
}

uint64_t AudioBackendGeneration() { return A().generation; }

// ---- AudioSource

AudioSource::AudioSource(AudioClipRef c, float v, bool l)
    : clip(std::move(c)), volume(v), loop(l) {}

AudioSource::~AudioSource() {
  std::erase(A().sources, this);
  // After a backend change these ids may belong to other sources' voices, so they are destroyed
  // only on the backend that issued them.
  if (backendGeneration_ == A().generation) {
    if (voice_) A().backend->DestroyVoice(voice_);
    for (int v : oneShots_) A().backend->DestroyVoice(v);
  }
}

int AudioSource::Voice() {
  if (backendGeneration_ != A().generation) {
    // The backend was replaced: the old voice went with it.
    voice_ = A().backend->CreateVoice();
    backendGeneration_ = A().generation;
    voiceClip_.reset();
    oneShots_.clear();
  }
  return voice_;
}

void AudioSource::ApplyFields(int v) {
  AudioBackend& b = *A().backend;
  // For example, volume 0.8 in a group at 0.5 that is ducked to 0.5 gives a gain of 0.2.
  b.SetGain(v, mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f) * GroupGain(group));
  b.SetPitch(v, pitch);
  b.SetLoop(v, loop);
}

void AudioSource::Play() {
  int v = Voice();
  if (!clip) return;
  // Setting a clip resets the voice, so it is done only when the clip differs from the one the
  // voice holds.
  if (voiceClip_ != clip) {
    A().backend->SetClip(v, clip);
    voiceClip_ = clip;
  }
  ApplyFields(v);
  A().backend->Play(v);
  ++playCount_;
  Audio::RecordPlay(clip->name());
}

// Reaches the main voice only: one-shots already started play on through Stop, Pause and
// OnDisable.
void AudioSource::Stop() {
  if (backendGeneration_ == A().generation && voice_) A().backend->Stop(voice_);
}

void AudioSource::Pause() {
  if (backendGeneration_ == A().generation && voice_) A().backend->SetPaused(voice_, true);
}

void AudioSource::UnPause() {
  if (backendGeneration_ == A().generation && voice_) A().backend->SetPaused(voice_, false);
}

void AudioSource::PlayOneShot(AudioClipRef c, float volumeScale) {
  if (!c) return;
  // Called for its side effect: after a backend change it empties oneShots_, whose ids would
  // otherwise be looked up on the wrong backend.
  Voice();
  AudioBackend& b = *A().backend;
  // Finished one-shot voices are reused, so a busy source holds only a few.
  int voice = 0;
  for (int v : oneShots_)
    if (!b.IsPlaying(v)) voice = v;
  if (!voice) {
    voice = b.CreateVoice();
    oneShots_.push_back(voice);
  }
  b.SetClip(voice, c);
  // The scale can lift a quiet source, but the product is capped at 1 before the group gain. This
  // gain is fixed for the whole shot, because Sync updates only the main voice.
  b.SetGain(voice, mute ? 0.0f : std::clamp(volume * volumeScale, 0.0f, 1.0f) * GroupGain(group));
  b.SetPitch(voice, pitch);
  b.SetLoop(voice, false);
  b.Play(voice);
  Audio::RecordPlay(c->name());
}

bool AudioSource::isPlaying() const {
  if (backendGeneration_ != A().generation || !voice_) return false;
  return A().backend->IsPlaying(voice_);
}

float AudioSource::voiceGain() const {
  if (backendGeneration_ != A().generation || !voice_) return 0;
  return A().backend->Gain(voice_);
}

float AudioSource::time() const {
  if (backendGeneration_ != A().generation || !voice_) return 0;
  return A().backend->Time(voice_);
}

void AudioSource::OnEnable() {
  // The check keeps a source from being listed, and so synced, twice.
  if (std::find(A().sources.begin(), A().sources.end(), this) == A().sources.end())
    A().sources.push_back(this);
  // "Play on awake" plays each time the object is shown, not only the first time.
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  // A hidden object's sound stops, as a player would expect.
  Stop();
  std::erase(A().sources, this);
}

void AudioSource::Sync() {
  // A source that has not played yet gets no voice here; creating one is left to Play and
  // PlayOneShot.
  if (backendGeneration_ != A().generation || !voice_) return;
  ApplyFields(voice_);
}

AudioSystem::AudioSystem() {
  Audio::SetPause(false);
  Audio::ClearPlayLog();
}

void AudioSystem::AfterLateUpdate() {
  // Ducks move after the sync, so a change in their level reaches the voices one frame later.
  // Unscaled time keeps fades and clip clocks running at normal speed when game time is slowed or
  // stopped.
  for (AudioSource* s : A().sources) s->Sync();
  Audio::Update(Time::unscaledDeltaTime);
}

}  // namespace engine
