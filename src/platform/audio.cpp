#include "platform/audio.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_map>

#include "platform/clock.h"
#include "platform/log.h"

namespace engine {
namespace {

std::atomic<uint64_t> nextClipId{1};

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
    if (Voice* x = Find(v)) x->paused = p && x->playing;
  }
  void SetGain(int, float) override {}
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
  void SetMasterGain(float) override {}
  void Update(float dt) override {
    if (globalPause_) return;
    for (auto& [id, x] : voices_) {
      if (!x.playing || x.paused || !x.clip) continue;
      float length = x.clip->length();
      x.time += dt * std::fabs(x.pitch);
      if (x.time >= length) {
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
    float pitch = 1.0f, time = 0.0f;
  };
  Voice* Find(int v) {
    auto it = voices_.find(v);
    return it == voices_.end() ? nullptr : &it->second;
  }
  std::unordered_map<int, Voice> voices_;
  int next_ = 1;
  bool globalPause_ = false;
};

struct AudioState {
  std::unique_ptr<AudioBackend> backend = CreateNullAudioBackend();
  bool device = false;
  bool paused = false;
  float volume = 1.0f;
  std::vector<std::string> playLog;
};

AudioState& A() {
  static AudioState s;
  return s;
}

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<int16_t> samples)
    : name_(std::move(name)), sampleRate_(std::max(sampleRate, 1)), samples_(std::move(samples)),
      id_(nextClipId.fetch_add(1)) {}

float AudioClip::length() const { return static_cast<float>(samples_.size()) / sampleRate_; }

std::unique_ptr<AudioBackend> CreateNullAudioBackend() { return std::make_unique<NullAudioBackend>(); }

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
  A().device = true;
  A().backend->SetGlobalPause(A().paused);
  A().backend->SetMasterGain(A().volume);
  return true;
}

void Audio::UseNull() {
  A().backend = CreateNullAudioBackend();
  A().device = false;
  A().paused = false;
  A().volume = 1.0f;
  A().playLog.clear();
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

const std::vector<std::string>& Audio::PlayLog() { return A().playLog; }
void Audio::RecordPlay(const std::string& name) {
  A().playLog.push_back(name);
}
void Audio::ClearPlayLog() { A().playLog.clear(); }

void Audio::Update(float dt) { A().backend->Update(dt); }

AudioSource::~AudioSource() {
  if (voice_) Audio::Backend().DestroyVoice(voice_);
}

void AudioSource::Apply() {
  if (!voice_) return;
  AudioBackend& b = Audio::Backend();
  b.SetGain(voice_, mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f));
  b.SetPitch(voice_, pitch);
  b.SetLoop(voice_, loop);
}

void AudioSource::Play() {
  if (!clip) return;
  AudioBackend& b = Audio::Backend();
  if (!voice_) voice_ = b.CreateVoice();
  if (voiceClip_ != clip) {
    b.SetClip(voice_, clip);
    voiceClip_ = clip;
  }
  Apply();
  b.Play(voice_);
  ++playCount_;
  Audio::RecordPlay(clip->name());
}

void AudioSource::Stop() {
  if (voice_) Audio::Backend().Stop(voice_);
}

bool AudioSource::isPlaying() const { return voice_ && Audio::Backend().IsPlaying(voice_); }

float AudioSource::time() const { return voice_ ? Audio::Backend().Time(voice_) : 0.0f; }

void AudioSystem::AfterLateUpdate() { Audio::Update(Time::unscaledDeltaTime); }

}  // namespace engine
