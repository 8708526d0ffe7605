// OpenAL Soft voices: one AL source per voice, one AL buffer per clip (shared).

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>

#include "platform/audio.h"
#include "platform/log.h"

// The browser's OpenAL headers predate the resampler extension; its names are asked for only
// when the library reports the extension at run time.
#ifndef AL_SOFT_source_resampler
#define AL_NUM_RESAMPLERS_SOFT 0x1210
#define AL_SOURCE_RESAMPLER_SOFT 0x1212
#endif

namespace engine {
namespace {

// Opening a device on a machine with no sound at all makes the system libraries print a
// page of errors; the game's one warning says it better.
bool SoundSystemPresent() {
#ifdef __EMSCRIPTEN__
  return true;  // the browser's Web Audio, started on the first tap or key
#endif
  // A non-empty value in one of these variables counts as a sound system even without /dev/snd,
  // for example when PULSE_SERVER points to another machine.
  for (const char* v : {"ALSOFT_DRIVERS", "PULSE_SERVER", "ALSOFT_CONF"})
    if (const char* s = std::getenv(v); s && *s) return true;
  // Given an error_code, exists reports an unreadable path as false instead of throwing.
  std::error_code ec;
  if (std::filesystem::exists("/dev/snd", ec)) return true;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
    for (const char* socket : {"/pulse/native", "/pipewire-0"})
      if (std::filesystem::exists(std::string(run) + socket, ec)) return true;
  }
  return false;
}

// Callers hold integer ids; with an unknown id, or a voice that got no source, the calls do
// nothing or return a neutral value. Open or OpenLoopback must succeed before voices are made,
// because AL calls act on the current context.
class OpenALBackend : public LoopbackAudioBackend {
 public:
  ~OpenALBackend() override {
    // Sources go first because AL refuses to delete a buffer still attached to one, and both need
    // the context that is torn down after them. The null checks cover an open that failed halfway.
    for (auto& [id, v] : voices_) alDeleteSources(1, &v.source);
    for (auto& [id, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(nullptr);
    if (context_) alcDestroyContext(context_);
    if (device_) alcCloseDevice(device_);
  }

  bool Open(std::string* error) {
    if (!SoundSystemPresent()) {
      if (error) *error = "no sound hardware or sound server";
      return false;
    }
    device_ = alcOpenDevice(nullptr);
    if (!device_) {
      if (error) *error = "no OpenAL device";
      return false;
    }
    // The clips' own rate: at pitch 1 nothing is resampled.
    ALCint attrs[] = {ALC_FREQUENCY, clips::kClipRate, 0};
    context_ = alcCreateContext(device_, attrs);
    if (!context_ || !alcMakeContextCurrent(context_)) {
      if (error) *error = "no OpenAL context";
      return false;
    }
    // The extension query needs a current context, so this comes after alcMakeContextCurrent.
    PickResampler();
    return true;
  }

  bool OpenLoopback(int rate, std::string* error) {
    // The loopback entry points belong to an extension and are fetched at run time. Such a device
    // plays nothing by itself; samples come out only when Render asks for them.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !render_) {
      if (error) *error = "no loopback device support";
      return false;
    }
    device_ = open(nullptr);
    ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                      ALC_STEREO_SOFT,
                      ALC_FORMAT_TYPE_SOFT,
                      ALC_SHORT_SOFT,
                      ALC_FREQUENCY,
                      rate,
                      0};
    context_ = device_ ? alcCreateContext(device_, attrs) : nullptr;
    if (!context_ || !alcMakeContextCurrent(context_)) {
      if (error) *error = "no loopback context";
      return false;
    }
    PickResampler();
    return true;
  }

  // OpenLoopback asks for 16-bit stereo, so `out` needs room for frames * 2 values: 256 frames
  // fill 512. Without a loopback device render_ is null and the buffer is left untouched.
  void Render(int16_t* out, int frames) override {
    if (render_ && device_) render_(device_, out, frames);
  }

  bool IsNull() const override { return false; }

  // A failed source still yields an id, with source 0, so the caller can go on using the voice in
  // silence.
  int CreateVoice() override {
    Voice v;
    alGenSources(1, &v.source);
    if (alGetError() != AL_NO_ERROR) {
      Log::Warning("out of sound sources");
      v.source = 0;
    }
    if (v.source && resampler_ >= 0) alSourcei(v.source, AL_SOURCE_RESAMPLER_SOFT, resampler_);
    int id = next_++;
    voices_[id] = v;
    return id;
  }

  void DestroyVoice(int id) override {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    if (it->second.source) {
      alSourceStop(it->second.source);
      alDeleteSources(1, &it->second.source);
    }
    // Release comes after the source is gone, since it may delete the buffer that was attached.
    Release(it->second.clip);
    voices_.erase(it);
  }

  void SetClip(int id, AudioClipRef clip) override {
    Voice* v = Find(id);
    if (!v || !v->source) return;
    alSourceStop(v->source);
    // Detaching the old buffer first lets Release delete it. If this voice was the clip's last
    // user, setting the same clip again uploads it anew.
    alSourcei(v->source, AL_BUFFER, 0);
    Release(v->clip);
    v->clip = std::move(clip);
    v->pending = false;
    if (v->clip) alSourcei(v->source, AL_BUFFER, static_cast<ALint>(BufferFor(*v->clip)));
  }

  // Starts from the beginning each time, even if the voice is already playing.
  void Play(int id) override {
    Voice* v = Find(id);
    if (!v || !v->source || !v->clip) return;
    v->ownPause = false;
    alSourceStop(v->source);
    alSourceRewind(v->source);
    // Under the global pause a start waits for the resume, as a paused listener would.
    if (globalPause_) {
      v->pending = true;
      return;
    }
    alSourcePlay(v->source);
  }

  void Stop(int id) override {
    Voice* v = Find(id);
    if (!v || !v->source) return;
    v->pending = false;
    v->ownPause = false;
    alSourceStop(v->source);
    alSourceRewind(v->source);
  }

  void SetPaused(int id, bool paused) override {
    Voice* v = Find(id);
    if (!v || !v->source) return;
    ALint state = State(*v);
    if (paused && state == AL_PLAYING) {
      alSourcePause(v->source);
      v->ownPause = true;
    } else if (!paused && v->ownPause) {
      v->ownPause = false;
      if (!globalPause_) alSourcePlay(v->source);
    }
  }

  void SetGain(int id, float g) override {
    Voice* v = Find(id);
    if (!v || !v->source) return;
    v->gain = std::max(g, 0.0f);
    alSourcef(v->source, AL_GAIN, v->gain);
  }
  float Gain(int id) override {
    Voice* v = Find(id);
    return v ? v->gain : 0.0f;
  }
  void SetPitch(int id, float p) override {
    // OpenAL refuses a pitch of zero or below; the quietest useful rate stands in for it.
    if (Voice* v = Find(id); v && v->source)
      alSourcef(v->source, AL_PITCH, std::clamp(p, 0.01f, 8.0f));
  }
  void SetLoop(int id, bool l) override {
    if (Voice* v = Find(id); v && v->source)
      alSourcei(v->source, AL_LOOPING, l ? AL_TRUE : AL_FALSE);
  }

  // A paused voice and a start waiting for the global resume both count as playing. After Stop the
  // rewound source is in its initial state and does not.
  bool IsPlaying(int id) override {
    Voice* v = Find(id);
    if (!v || !v->source) return false;
    if (v->pending) return true;
    ALint s = State(*v);
    return s == AL_PLAYING || s == AL_PAUSED;
  }

  float Time(int id) override {
    Voice* v = Find(id);
    if (!v || !v->source) return 0;
    ALfloat t = 0;
    alGetSourcef(v->source, AL_SEC_OFFSET, &t);
    return t;
  }

  void SetGlobalPause(bool paused) override {
    if (paused == globalPause_) return;
    globalPause_ = paused;
    for (auto& [id, v] : voices_) {
      if (!v.source) continue;
      if (paused) {
        // Only sources playing now are marked, so a voice that SetPaused had already paused is not
        // started by the resume.
        if (State(v) == AL_PLAYING) {
          alSourcePause(v.source);
          v.heldByGlobal = true;
        }
      } else {
        if ((v.heldByGlobal && !v.ownPause) || v.pending) alSourcePlay(v.source);
        v.heldByGlobal = false;
        v.pending = false;
      }
    }
  }

  void SetMasterGain(float g) override {
    // Listener gain scales every source: master 0.5 with a voice gain of 0.8 plays at 0.4.
    masterGain_ = std::clamp(g, 0.0f, 1.0f);
    alListenerf(AL_GAIN, masterGain_);
  }
  float MasterGain() const override { return masterGain_; }
  void Update(float) override {}

 private:
  float masterGain_ = 1.0f;
  // The clip reference is kept so that Release can find the buffer by the clip's id. `pending`
  // marks a start made under the global pause, `heldByGlobal` a source which that pause halted,
  // and `ownPause` one paused by SetPaused.
  struct Voice {
    ALuint source = 0;
    float gain = 1.0f;
    AudioClipRef clip;
    bool pending = false, heldByGlobal = false, ownPause = false;
  };
  // `users` counts the voices holding this buffer; at zero Release deletes it and drops the entry.
  struct BufferEntry {
    ALuint buffer = 0;
    int users = 0;
  };

  // A pitched voice is resampled; the band-limited sinc resampler (the last and best one the
  // library lists) keeps what a raised pitch pushes past half the rate from folding back.
  void PickResampler() {
    if (!alIsExtensionPresent("AL_SOFT_source_resampler")) return;
    ALint count = alGetInteger(AL_NUM_RESAMPLERS_SOFT);
    // Resamplers are numbered from 0, so a count of 4 gives index 3. resampler_ stays -1 when
    // nothing could be picked, and CreateVoice then leaves the source's default.
    if (alGetError() == AL_NO_ERROR && count > 0) resampler_ = count - 1;
  }

  Voice* Find(int id) {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
  }
  static ALint State(const Voice& v) {
    ALint s = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &s);
    return s;
  }
  // Samples are uploaded only for the first user of a clip id. Later voices share that buffer, and
  // changes to the clip's samples don't reach it while it has users. Every call adds a user, so
  // each needs one Release.
  ALuint BufferFor(const AudioClip& clip) {
    BufferEntry& e = buffers_[clip.id()];
    if (!e.buffer) {
      alGenBuffers(1, &e.buffer);
      alBufferData(e.buffer, AL_FORMAT_MONO16, clip.samples().data(),
                   static_cast<ALsizei>(clip.samples().size() * sizeof(int16_t)), clip.frequency());
    }
    ++e.users;
    return e.buffer;
  }
  void Release(const AudioClipRef& clip) {
    if (!clip) return;
    auto it = buffers_.find(clip->id());
    if (it == buffers_.end()) return;
    if (--it->second.users <= 0) {
      alDeleteBuffers(1, &it->second.buffer);
      buffers_.erase(it);
    }
  }

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  LPALCRENDERSAMPLESSOFT render_ = nullptr;
  std::unordered_map<int, Voice> voices_;
  std::unordered_map<uint64_t, BufferEntry> buffers_;
  int next_ = 1;
  bool globalPause_ = false;
  ALint resampler_ = -1;
};

}  // namespace

std::unique_ptr<LoopbackAudioBackend> CreateOpenALLoopbackBackend(int rate, std::string* error) {
  auto b = std::make_unique<OpenALBackend>();
  // On failure the destructor closes whatever had been opened.
  if (!b->OpenLoopback(rate, error)) return nullptr;
  return b;
}

std::unique_ptr<AudioBackend> CreateOpenALBackend(std::string* error) {
  auto b = std::make_unique<OpenALBackend>();
  if (!b->Open(error)) return nullptr;
  return b;
}

}  // namespace engine
