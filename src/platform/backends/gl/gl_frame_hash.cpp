/*
 * Boils a frame down to 64-bit values by running raw bytes through one xor-then-multiply step, so
 * that two frames can be compared without keeping either. HashFrame keeps two running values, one
 * for the UI lists and one for the rest, and reads its results off at different moments as the
 * drawn objects are folded in.
 */
#include "platform/backends/gl/gl_frame_hash.h"

namespace engine::gl {
namespace {

uint64_t Fnv(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}
// Hashes the value as it lies in memory, so 0.0f and -0.0f count as different.
template <typename T>
uint64_t FnvOf(uint64_t h, const T& v) {
  return Fnv(h, &v, sizeof(T));
}

uint64_t HashItem(const DrawItem& it) {
  uint64_t x = 1469598103934665603ull;
  // A missing mesh counts as id 0, version 0. The version makes edited geometry show up under an
  // unchanged id.
  x = FnvOf(x, it.mesh ? it.mesh->id() : 0);
  x = FnvOf(x, it.mesh ? it.mesh->version() : 0);
  if (it.material) {
    const Material& m = *it.material;
    x = FnvOf(x, m.id());
    x = FnvOf(x, m.color);
    x = FnvOf(x, m.texture);
    x = FnvOf(x, m.textureScale);
    x = FnvOf(x, m.emission);
    x = FnvOf(x, m.unlit);
    x = FnvOf(x, m.transparent);
  }
  return FnvOf(x, it.model);
}

}  // namespace

FrameHash HashFrame(const RenderFrame& f, const PassItems& items, const RenderSettings& s, int w,
                    int h, std::vector<uint64_t>& itemHashes) {
  uint64_t x = 1469598103934665603ull;
  x = FnvOf(x, w);
  x = FnvOf(x, h);
  x = FnvOf(x, s.resolutionScale);
  x = FnvOf(x, s.msaaSamples);
  x = FnvOf(x, s.drawDistance);
  x = FnvOf(x, s.fog);
  x = FnvOf(x, s.textures);
  // UI is gathered apart from x, so that a changed label leaves the scene hash alone.
  uint64_t u = 1469598103934665603ull;
  auto ui = [&](const UIDrawList& l) {
    u = Fnv(u, l.vertices.data(), l.vertices.size() * sizeof(UIVertex));
    u = Fnv(u, l.indices.data(), l.indices.size() * sizeof(uint32_t));
    for (const UIDrawCommand& c : l.commands) {
      u = FnvOf(u, c.texture ? c.texture->id() : 0);
      u = FnvOf(u, c.texture ? c.texture->version() : 0);
      u = FnvOf(u, c.clip);
      u = FnvOf(u, c.clipRect);
    }
  };
  for (const CameraPass& p : f.cameras) {
    x = FnvOf(x, p.view);
    x = FnvOf(x, p.clearSky);
    x = FnvOf(x, p.covered);
    x = FnvOf(x, p.clearDepthOnly);
    x = FnvOf(x, p.clearColor);
    x = FnvOf(x, p.light);
    x = FnvOf(x, p.hasLight);
    x = FnvOf(x, p.environment);
    for (const ParticleBatch& b : p.particles) {
      x = FnvOf(x, b.additive);
      x = Fnv(x, b.particles.data(), b.particles.size() * sizeof(Particle));
    }
    ui(p.ui);
  }
  x = FnvOf(x, f.backgroundWhenNoCamera);
  ui(f.overlay);
  FrameHash result;
  // Has to be taken before the loop below mixes the objects into x.
  result.layout = FnvOf(x, u);
  itemHashes.clear();
  for (size_t i = 0; i < items.size(); ++i)
    for (const DrawItem& it : items[i]) {
      // The pass is part of an object's identity: the same object seen by two cameras is two.
      itemHashes.push_back(FnvOf(HashItem(it), i));
      // Folding is order dependent: the same objects in another order give another scene hash.
      x = FnvOf(x, itemHashes.back());
    }
  result.scene = x;
  result.all = FnvOf(x, u);
  return result;
}

}  // namespace engine::gl
