// The game's sounds, synthesised in code: no sound files ship with the game.

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <future>
#include <mutex>

#include "platform/audio.h"
#include "platform/math.h"

namespace engine::clips {
namespace {

constexpr int kRate = kClipRate;
// Partials stop short of the band limit, so even the resampler's transition stays inside it.
constexpr float kPartialLimit = 0.9f * kBandLimitHz;

struct Buffer {
  std::vector<float> s;
  explicit Buffer(float seconds) : s(static_cast<size_t>(seconds * kRate), 0.0f) {}
  explicit Buffer(size_t n) : s(n, 0.0f) {}
};

float Noise(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return ((state >> 9) & 0x7fff) / 16383.5f - 1.0f;
}

// White noise through a windowed-sinc low-pass (Blackman window: the stop band is more than
// 70 dB down from just above the band limit), so noisy sounds stay inside the band too.
std::vector<float> LowNoise(size_t n, uint32_t seed, float cutoffHz = 0.75f * kBandLimitHz) {
  constexpr int kTaps = 95;
  constexpr int kHalf = kTaps / 2;
  std::array<float, kTaps> taps;
  float fc = cutoffHz / kRate, sum = 0;
  for (int i = 0; i < kTaps; ++i) {
    float x = static_cast<float>(i - kHalf);
    float sinc = i == kHalf ? 2 * fc : std::sin(2 * kPi * fc * x) / (kPi * x);
    float w = 0.42f - 0.5f * std::cos(2 * kPi * i / (kTaps - 1)) +
              0.08f * std::cos(4 * kPi * i / (kTaps - 1));
    taps[i] = sinc * w;
    sum += taps[i];
  }
  std::vector<float> raw(n + kTaps);
  for (float& v : raw) v = Noise(seed);
  std::vector<float> out(n);
  // The filter takes away most of the white noise's power: give it back, roughly.
  float gain = std::sqrt(0.5f / fc) / sum;
  for (size_t i = 0; i < n; ++i) {
    float acc = 0;
    for (int k = 0; k < kTaps; ++k) acc += taps[k] * raw[i + k];
    out[i] = acc * gain;
  }
  return out;
}

float MidiHz(int note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); }

// A note's wave at `phase`; `shape` 0 sine, 1 soft square (odd partials),
// 2 bright (three partials). Partials at or above the limit are left out, so nothing aliases.
float Wave(int shape, float phase, float hz) {
  switch (shape) {
    case 1: {
      float v = 0;
      for (int k = 1; k <= 9 && k * hz < kPartialLimit; k += 2)
        v += std::sin(k * phase) / (k * (1.0f + 0.15f * k));
      return v * 0.75f;
    }
    case 2: {
      float v = 0.5f * std::sin(phase);
      if (2 * hz < kPartialLimit) v += 0.25f * std::sin(2 * phase);
      if (3 * hz < kPartialLimit) v += 0.12f * std::sin(3 * phase);
      return v;
    }
    default:
      return std::sin(phase);
  }
}

// A plucked or blown note added into the buffer.
void Note(Buffer& b, float start, float duration, float hz, float gain, int shape, float decay,
          bool wrap = false) {
  size_t first = static_cast<size_t>(start * kRate);
  size_t count = static_cast<size_t>(duration * kRate);
  size_t attack = std::max<size_t>(1, kRate / 200);
  size_t release = std::max<size_t>(1, kRate / 40);
  for (size_t i = 0; i < count; ++i) {
    size_t at = first + i;
    if (at >= b.s.size()) {
      if (!wrap) break;
      at %= b.s.size();  // music loops: a note hanging over the end sounds at the start
    }
    float t = static_cast<float>(i) / kRate;
    float v = Wave(shape, 2 * kPi * hz * t, hz);
    float env = std::exp(-t * decay);
    if (i < attack) env *= static_cast<float>(i) / attack;
    if (count - i < release) env *= static_cast<float>(count - i) / release;
    b.s[at] += v * env * gain;
  }
}

// Peaks at `peak` of full scale (at most 0.85: everything stays below -1 dBFS).
AudioClipRef Finish(const char* name, const Buffer& b, float peak = 0.8f) {
  float m = 1e-6f;
  for (float v : b.s) m = std::max(m, std::fabs(v));
  std::vector<int16_t> out(b.s.size());
  float k = std::min(peak, 0.85f) / m * 32767.0f;
  for (size_t i = 0; i < b.s.size(); ++i)
    out[i] = static_cast<int16_t>(std::lround(std::clamp(b.s[i] * k, -32767.0f, 32767.0f)));
  return std::make_shared<AudioClip>(name, kRate, std::move(out));
}

// The tail of a loop's raw take faded into its start: the end runs on into the beginning.
void CrossfadeLoop(Buffer& b, size_t length, size_t fade) {
  for (size_t i = 0; i < fade && length + i < b.s.size(); ++i) {
    float w = static_cast<float>(i) / fade;
    b.s[i] = b.s[i] * w + b.s[length + i] * (1.0f - w);
  }
  b.s.resize(length);
}

// A loop turned round to start where it rises through zero, so that starting it (from silence)
// does not click either; the joint stays where it was, inside the clip.
void StartAtZero(Buffer& b) {
  for (size_t i = 1; i < b.s.size(); ++i) {
    if (b.s[i - 1] < 0 && b.s[i] >= 0) {
      std::rotate(b.s.begin(), b.s.begin() + static_cast<long>(i), b.s.end());
      return;
    }
  }
}

AudioClipRef Click(const char* name, float hz, float seconds) {
  Buffer b(seconds);
  std::vector<float> noise = LowNoise(b.s.size(), 7);
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    // A 2 ms rise: a click that jumps from silence would spray the whole band.
    float env = std::exp(-t * 60.0f) * std::min(1.0f, t / 0.002f);
    // The chirp's phase is the integral of its falling frequency hz * (1 - 8t).
    float phase = 2 * kPi * hz * (t - 4 * t * t);
    b.s[i] = (std::sin(phase) * 0.8f + noise[i] * 0.25f) * env;
  }
  size_t fade = kRate / 200;
  for (size_t i = 0; i < fade && i < b.s.size(); ++i)
    b.s[b.s.size() - 1 - i] *= static_cast<float>(i) / fade;
  return Finish(name, b, 0.7f);
}

AudioClipRef Stars() {
  Buffer b(0.9f);
  for (float hz : {1318.5f, 1975.5f, 2637.0f})
    Note(b, 0, 0.9f, hz, hz > 2000 ? 0.3f : 0.5f, 0, 5.0f);
  Note(b, 0.06f, 0.8f, 2093.0f, 0.3f, 0, 6.0f);
  return Finish("Stars", b);
}

AudioClipRef Fanfare(const char* name, std::vector<int> notes, float step, int shape) {
  Buffer b(step * notes.size() + 0.9f);
  for (size_t i = 0; i < notes.size(); ++i) {
    bool last = i + 1 == notes.size();
    float dur = last ? 0.9f : step * 1.3f;
    Note(b, step * i, dur, MidiHz(notes[i]), 0.6f, shape, last ? 2.5f : 4.0f);
    Note(b, step * i, dur, MidiHz(notes[i] - 12), 0.25f, 0, 3.0f);
  }
  return Finish(name, b);
}

AudioClipRef Nitro() {
  Buffer b(1.1f);
  std::vector<float> noise = LowNoise(b.s.size(), 99);
  float lp = 0, bp = 0;
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    // Noise through a resonant filter that sweeps up: the whoosh of the burner.
    float hz = 175.0f + 880.0f * std::min(t / 0.4f, 1.0f);
    float cutoff = 2 * std::sin(kPi * hz / kRate);
    lp += cutoff * bp;
    float hp = noise[i] - lp - 0.4f * bp;
    bp += cutoff * hp;
    float env = std::min(t / 0.08f, 1.0f) * std::exp(-std::max(t - 0.5f, 0.0f) * 5.0f);
    b.s[i] = bp * env + 0.15f * std::sin(2 * kPi * 90 * t) * env;
  }
  return Finish("Nitro", b, 0.7f);
}

// Low-passed noise, a sagging thump and metal partials ringing out, `seconds` long and faded
// in and out so it starts and ends without a click.
void Smash(Buffer& b, uint32_t seed, float thumpHz, float brightHz,
           std::initializer_list<std::array<float, 3>> partials, float crunch, float decay) {
  std::vector<float> noise = LowNoise(b.s.size(), seed);
  float lp1 = 0, lp2 = 0;
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    // Two one-pole low-passes whose corner falls towards 500 Hz: the crunch darkens.
    float hz = 500.0f + brightHz * std::exp(-t * 10.0f);
    float k = 1.0f - std::exp(-2 * kPi * hz / kRate);
    lp1 += k * (noise[i] - lp1);
    lp2 += k * (lp1 - lp2);
    float v = lp2 * crunch * std::exp(-t * decay);
    float drop = 1.0f - 0.35f * std::min(t / 0.25f, 1.0f);  // the thump sags in pitch
    v += 0.9f * std::sin(2 * kPi * thumpHz * drop * t) * std::exp(-t * 9.0f);
    for (const auto& p : partials) v += p[1] * std::sin(2 * kPi * p[0] * t) * std::exp(-t * p[2]);
    if (i < kRate / 400) v *= static_cast<float>(i) / (kRate / 400);
    b.s[i] = v;
  }
  size_t fade = std::min(b.s.size(), static_cast<size_t>(kRate / 20));
  for (size_t i = 0; i < fade; ++i) b.s[b.s.size() - 1 - i] *= static_cast<float>(i) / fade;
}

// A wreck: a low thump, a burst of crunch and a few metal partials ringing out.
AudioClipRef Crash() {
  Buffer b(0.9f);
  Smash(b, 41, 58.0f, 2500.0f,
        {{523.0f, 0.22f, 9.0f},
         {1187.0f, 0.16f, 12.0f},
         {1931.0f, 0.1f, 16.0f},
         {2763.0f, 0.06f, 22.0f}},
        2.2f, 7.0f);
  return Finish("Crash", b, 0.85f);
}

// A knock against something solid: shorter and duller than the wreck.
AudioClipRef Impact() {
  Buffer b(0.45f);
  Smash(b, 57, 72.0f, 1800.0f, {{410.0f, 0.18f, 18.0f}, {960.0f, 0.1f, 26.0f}}, 1.8f, 14.0f);
  return Finish("Impact", b, 0.85f);
}

// Tyres sliding: a wavering squeal over a band of hiss, looped with a crossfade.
AudioClipRef Skid() {
  const size_t length = kRate;  // one second
  const size_t fade = kRate / 5;
  Buffer b(length + fade);
  std::vector<float> noise = LowNoise(b.s.size(), 23, 4000.0f);
  float lp = 0, bp = 0;
  const float cutoff = 2 * std::sin(kPi * 1400.0f / kRate);
  float phase = 0;
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    lp += cutoff * bp;
    float hp = noise[i] - lp - 0.25f * bp;
    bp += cutoff * hp;
    float hz = 880.0f + 45.0f * std::sin(2 * kPi * 5.3f * t) + 20.0f * std::sin(2 * kPi * 1.7f * t);
    phase += 2 * kPi * hz / kRate;
    float squeal = std::sin(phase) + 0.3f * std::sin(2 * phase + 0.4f);
    b.s[i] = 0.5f * bp + 0.35f * squeal * (0.8f + 0.2f * std::sin(2 * kPi * 3.1f * t));
  }
  CrossfadeLoop(b, length, fade);
  StartAtZero(b);
  return Finish("Skid", b, 0.7f);
}

// The engine: a whole number of its firing periods and of every wobble on them, built from
// partials alone, so the loop joins without a click at any pitch and stays inside the band
// up to kEngineMaxPitch.
AudioClipRef Engine() {
  constexpr size_t period = kEnginePeriod;  // 55.125 Hz at 44100 Hz
  // Half-period partials (one cylinder firing a little harder) need pairs of periods.
  constexpr size_t cycles = 56;
  const size_t length = period * cycles;
  const float unit = static_cast<float>(kRate) / length;  // every partial a multiple of it
  Buffer b(length);
  uint32_t seed = 3;
  struct Partial {
    float bin, amp, phase, wobbleBin, wobble;
  };
  std::vector<Partial> partials;
  const float base = static_cast<float>(cycles);  // the firing frequency in units
  const float limit = kBandLimitHz * 0.9f / kEngineMaxPitch;
  for (int k = 1; k * base * unit < limit; ++k) {
    float amp = (k == 2 ? 0.8f : 1.0f) / std::pow(static_cast<float>(k), 1.1f);
    float wobbleBin = static_cast<float>(2 + (k * 7) % 5);  // about 2 to 6 Hz of rumble
    if ((k + 1.0f) * base * unit + wobbleBin * unit >= limit) break;
    partials.push_back({k * base, amp, kPi * Noise(seed), wobbleBin, 0.25f + 0.1f * (k % 3)});
    partials.push_back({(k - 0.5f) * base, amp * 0.18f, kPi * Noise(seed), 0, 0});
  }
  for (size_t i = 0; i < length; ++i) {
    float x = static_cast<float>(i) / length;  // 0..1 over the loop
    float v = 0;
    for (const Partial& p : partials) {
      float wob = 1.0f + p.wobble * std::sin(2 * kPi * p.wobbleBin * x + p.phase);
      v += p.amp * wob * std::sin(2 * kPi * p.bin * x + p.phase);
    }
    b.s[i] = v;
  }
  StartAtZero(b);
  return Finish("Engine", b, 0.6f);
}

AudioClipRef LevelFailed() {
  Buffer b(1.3f);
  const int notes[] = {67, 63, 60, 55};
  for (int i = 0; i < 4; ++i)
    Note(b, 0.22f * i, i == 3 ? 0.6f : 0.3f, MidiHz(notes[i]), 0.6f, 2, 3.0f);
  return Finish("LevelFailed", b);
}

AudioClipRef Coins() {
  Buffer b(0.5f);
  Note(b, 0.0f, 0.12f, MidiHz(88), 0.5f, 1, 8.0f);
  Note(b, 0.08f, 0.4f, MidiHz(95), 0.5f, 1, 6.0f);
  return Finish("Coins", b);
}

struct Song {
  const char* name;
  float bpm;
  int root;                                // MIDI note of the key
  std::vector<std::array<int, 3>> chords;  // semitones above the root, one chord a bar
  int leadShape;
  std::vector<int> melody;  // scale steps per eighth, -1 rest
};

AudioClipRef Music(const Song& song) {
  float beat = 60.0f / song.bpm;
  float bar = beat * 4;
  Buffer b(bar * song.chords.size());
  const std::vector<float> hat = LowNoise(kRate / 30, 11);
  const int major[] = {0, 2, 4, 5, 7, 9, 11, 12, 14, 16};
  for (size_t c = 0; c < song.chords.size(); ++c) {
    float t0 = bar * c;
    const auto& ch = song.chords[c];
    for (int k = 0; k < 4; ++k)  // bass on the beats
      Note(b, t0 + beat * k, beat * 0.9f, MidiHz(song.root - 12 + ch[0]), 0.35f, 2, 3.0f, true);
    for (int k = 0; k < 8; ++k)  // arpeggio on eighths
      Note(b, t0 + beat * 0.5f * k, beat * 0.45f, MidiHz(song.root + 12 + ch[k % 3]), 0.12f, 0,
           6.0f, true);
    for (int k = 0; k < 8; ++k) {
      int step = song.melody[(c * 8 + k) % song.melody.size()];
      if (step < 0) continue;
      Note(b, t0 + beat * 0.5f * k, beat * 0.5f, MidiHz(song.root + 12 + major[step % 10]), 0.2f,
           song.leadShape, 2.5f, true);
    }
    for (int k = 0; k < 4; ++k) {  // hats
      size_t at = static_cast<size_t>((t0 + beat * (k + 0.5f)) * kRate);
      for (size_t i = 0; i < hat.size() && at + i < b.s.size(); ++i)
        b.s[at + i] += hat[i] * 0.05f * std::exp(-static_cast<float>(i) / (kRate / 120.0f));
    }
  }
  StartAtZero(b);  // a few milliseconds off the bar: unheard, and the first start is clean
  return Finish(song.name, b, 0.6f);
}

struct Library {
  std::vector<AudioClipRef> all;
  std::vector<AudioClipRef> music;
};

// The engine loop and the songs are most of the synthesis: they are made on threads of their
// own while the short clips are made here (the browser build has no threads: there they are
// made in turn, when asked for).
#ifdef __EMSCRIPTEN__
constexpr std::launch kAside = std::launch::deferred;
#else
constexpr std::launch kAside = std::launch::async;
#endif

const Library& Lib() {
  static Library lib = [] {
    auto engine = std::async(kAside, Engine);
    auto song1 = std::async(kAside, [] {
      return Music({"Music1",
                    120,
                    57,
                    {{0, 3, 7}, {-4, 0, 3}, {-9, -5, -2}, {-2, 2, 5}},
                    1,
                    {0, 2, 4, -1, 4, 2, 0, -1, 5, 4, 2, 4, 0, -1, 2, -1}});
    });
    auto song2 = std::async(kAside, [] {
      return Music({"Music2",
                    138,
                    62,
                    {{0, 4, 7}, {7, 11, 14}, {9, 12, 16}, {5, 9, 12}},
                    2,
                    {4, 4, 5, 7, 7, 5, 4, 2, 0, 0, 2, 4, 4, -1, 2, 2}});
    });
    auto song3 = std::async(kAside, [] {
      return Music({"Music3",
                    96,
                    53,
                    {{0, 4, 7}, {5, 9, 12}, {2, 5, 9}, {7, 11, 14}},
                    0,
                    {7, -1, 6, 4, -1, 2, 4, -1, 0, -1, 2, 4, 5, -1, 4, -1}});
    });
    Library l;
    l.all = {Click("Click", 2200, 0.06f),
             Click("Click2", 1200, 0.09f),
             Stars(),
             Fanfare("LevelComplete1", {72, 76, 79, 84}, 0.14f, 1),
             Fanfare("LevelComplete2", {67, 72, 76, 79, 84}, 0.11f, 2),
             Fanfare("LevelComplete3", {72, 79, 76, 84, 88}, 0.13f, 0),
             LevelFailed(),
             Coins(),
             Nitro(),
             Crash(),
             engine.get(),
             Skid(),
             Impact()};
    l.music = {song1.get(), song2.get(), song3.get()};
    l.all.insert(l.all.end(), l.music.begin(), l.music.end());
    return l;
  }();
  return lib;
}

}  // namespace

AudioClipRef Get(std::string_view name) {
  for (const AudioClipRef& c : Lib().all)
    if (c->name() == name) return c;
  return nullptr;
}

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const AudioClipRef& c : Lib().all) names.push_back(c->name());
  return names;
}

std::vector<AudioClipRef> Music() { return Lib().music; }

}  // namespace engine::clips
