// The game's sounds, synthesised in code: no sound files ship with the game.

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <mutex>

#include "platform/audio.h"
#include "platform/math.h"

namespace engine::clips {
namespace {

constexpr int kRate = 22050;

struct Buffer {
  std::vector<float> s;
  explicit Buffer(float seconds) : s(static_cast<size_t>(seconds * kRate), 0.0f) {}
  explicit Buffer(size_t n) : s(n, 0.0f) {}
};

float Noise(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return ((state >> 9) & 0x7fff) / 16383.5f - 1.0f;
}

float MidiHz(int note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); }

// A plucked or blown note added into the buffer; `shape` 0 sine, 1 soft square, 2 saw.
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
    float phase = 2 * kPi * hz * t;
    float v;
    switch (shape) {
      case 1:
        v = std::tanh(3.0f * std::sin(phase)) * 0.6f;
        break;
      case 2:
        v = 0.5f * std::sin(phase) + 0.25f * std::sin(2 * phase) + 0.12f * std::sin(3 * phase);
        break;
      default:
        v = std::sin(phase);
        break;
    }
    float env = std::exp(-t * decay);
    if (i < attack) env *= static_cast<float>(i) / attack;
    if (count - i < release) env *= static_cast<float>(count - i) / release;
    b.s[at] += v * env * gain;
  }
}

AudioClipRef Finish(const char* name, const Buffer& b, float peak = 0.8f) {
  float m = 1e-6f;
  for (float v : b.s) m = std::max(m, std::fabs(v));
  std::vector<int16_t> out(b.s.size());
  float k = peak / m * 32767.0f;
  for (size_t i = 0; i < b.s.size(); ++i)
    out[i] = static_cast<int16_t>(std::clamp(b.s[i] * k, -32767.0f, 32767.0f));
  return std::make_shared<AudioClip>(name, kRate, std::move(out));
}

AudioClipRef Click(const char* name, float hz, float seconds) {
  Buffer b(seconds);
  uint32_t seed = 7;
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float env = std::exp(-t * 60.0f);
    b.s[i] = (std::sin(2 * kPi * hz * t * (1.0f - t * 4)) * 0.8f + Noise(seed) * 0.25f) * env;
  }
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
  uint32_t seed = 99;
  float lp = 0, bp = 0;
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    // Noise through a resonant filter that sweeps up: the whoosh of the burner.
    float cutoff = 0.05f + 0.25f * std::min(t / 0.4f, 1.0f);
    float n = Noise(seed);
    lp += cutoff * bp;
    float hp = n - lp - 0.4f * bp;
    bp += cutoff * hp;
    float env = std::min(t / 0.08f, 1.0f) * std::exp(-std::max(t - 0.5f, 0.0f) * 5.0f);
    b.s[i] = bp * env + 0.15f * std::sin(2 * kPi * 90 * t) * env;
  }
  return Finish("Nitro", b, 0.7f);
}

// A wreck: a low thump, a burst of crunch and a few metal partials ringing out. Only sines
// well below half the sample rate and low-passed noise, so nothing folds back as aliasing.
AudioClipRef Crash() {
  Buffer b(0.9f);
  uint32_t seed = 41;
  float lp1 = 0, lp2 = 0;
  const float partials[][3] = {{523.0f, 0.22f, 9.0f},
                               {1187.0f, 0.16f, 12.0f},
                               {1931.0f, 0.1f, 16.0f},
                               {2763.0f, 0.06f, 22.0f}};
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    // Two one-pole low-passes whose corner falls from about 3 kHz to 500 Hz: the crunch darkens.
    float hz = 500.0f + 2500.0f * std::exp(-t * 10.0f);
    float k = 1.0f - std::exp(-2 * kPi * hz / kRate);
    lp1 += k * (Noise(seed) - lp1);
    lp2 += k * (lp1 - lp2);
    float v = lp2 * 2.2f * std::exp(-t * 7.0f);
    float drop = 1.0f - 0.35f * std::min(t / 0.25f, 1.0f);  // the thump sags in pitch
    v += 0.9f * std::sin(2 * kPi * 58.0f * drop * t) * std::exp(-t * 9.0f);
    for (const auto& p : partials) v += p[1] * std::sin(2 * kPi * p[0] * t) * std::exp(-t * p[2]);
    if (i < kRate / 400) v *= static_cast<float>(i) / (kRate / 400);  // no click at the start
    b.s[i] = v;
  }
  size_t fade = kRate / 20;  // nor at the end
  for (size_t i = 0; i < fade; ++i) b.s[b.s.size() - 1 - i] *= static_cast<float>(i) / fade;
  return Finish("Crash", b, 0.85f);
}

// A whole number of periods, so the loop joins without a click at any pitch.
AudioClipRef Engine() {
  constexpr size_t period = 400;  // 55.125 Hz at 22050 Hz
  Buffer b(period * 55);
  uint32_t seed = 3;
  std::vector<float> rough(period);
  for (float& r : rough) r = Noise(seed);
  for (size_t i = 0; i < b.s.size(); ++i) {
    float ph = 2 * kPi * static_cast<float>(i % period) / period;
    float firing = std::pow(std::max(std::sin(ph * 2), 0.0f), 3.0f);
    b.s[i] = 0.45f * std::sin(ph) + 0.3f * std::sin(2 * ph + 0.5f) + 0.15f * std::sin(4 * ph) +
             0.35f * firing + 0.08f * rough[i % period];
  }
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
  uint32_t seed = 11;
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
      for (size_t i = 0; i < kRate / 30 && at + i < b.s.size(); ++i)
        b.s[at + i] += Noise(seed) * 0.05f * std::exp(-static_cast<float>(i) / (kRate / 120.0f));
    }
  }
  return Finish(song.name, b, 0.6f);
}

struct Library {
  std::vector<AudioClipRef> all;
  std::vector<AudioClipRef> music;
};

const Library& Lib() {
  static Library lib = [] {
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
             Engine()};
    l.music = {
        Music({"Music1",
               120,
               57,
               {{0, 3, 7}, {-4, 0, 3}, {-9, -5, -2}, {-2, 2, 5}},
               1,
               {0, 2, 4, -1, 4, 2, 0, -1, 5, 4, 2, 4, 0, -1, 2, -1}}),
        Music({"Music2",
               138,
               62,
               {{0, 4, 7}, {7, 11, 14}, {9, 12, 16}, {5, 9, 12}},
               2,
               {4, 4, 5, 7, 7, 5, 4, 2, 0, 0, 2, 4, 4, -1, 2, 2}}),
        Music({"Music3",
               96,
               53,
               {{0, 4, 7}, {5, 9, 12}, {2, 5, 9}, {7, 11, 14}},
               0,
               {7, -1, 6, 4, -1, 2, 4, -1, 0, -1, 2, 4, 5, -1, 4, -1}}),
    };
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
