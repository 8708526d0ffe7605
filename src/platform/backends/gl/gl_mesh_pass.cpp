/*
 * Draws one camera's items in two calls, split at the first transparent material. Either call sets
 * the pass values on the lit programs, packs one record per item into a shared instance buffer,
 * and lets DrawRuns turn neighbours into instanced draws. DrawRuns reads that buffer by position,
 * so UploadInstances must have run just before with the same range. Init has to come before any
 * drawing, and the items need a mesh and a material.
 */
#include "platform/backends/gl/gl_mesh_pass.h"

#include <cstring>

#include "platform/backends/gl/gl_procedural_textures.h"

namespace engine::gl {
namespace {

// 28 floats per drawn object: model matrix, then the normal matrix.
constexpr int kInstanceFloats = 28;

}  // namespace

void MeshPass::Init() { glGenBuffers(1, &instanceVbo_); }

void MeshPass::Release() {
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
  instanceVbo_ = 0;
}

void MeshPass::SetPassUniforms(const CameraPass& pass, const Matrix4x4& vp, DrawContext& ctx) {
  const DirectionalLight& l = pass.light;
  Vector3 toLight = (-l.direction).Normalized();
  // Without a light the intensity is zero, which leaves the ambient and emission terms without a
  // special case in the shader inputs.
  float li = pass.hasLight ? l.intensity : 0.0f;
  const Environment& e = pass.environment;
  bool fog = e.fog && ctx.settings.fog;
  // The fog is thick where the draw distance culls, so that nothing pops out of clear air.
  float fogEnd = std::min(e.fogEnd, ctx.settings.drawDistance);
  // Keeps a ramp of at least half the fog distance. With fogEnd 300, fogStart 80 and a draw
  // distance of 100, fog runs from 50 to 100.
  float fogStart = std::min(e.fogStart, fogEnd * 0.5f);
  Vector3 forward = pass.view.rotation * Vector3::Forward();
  // Uniforms belong to a program, and materials switch between programs in mid-pass, so the pass
  // values go to every one of them.
  for (const LitProgram& p : ctx.programs.lit) {
    const LitUniforms& u = p.u;
    glUseProgram(p.id);
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, vp.m);
    glUniform1i(u.tex, 0);
    glUniform3f(u.toLight, toLight.x, toLight.y, toLight.z);
    glUniform3f(u.lightColor, l.color.r * li, l.color.g * li, l.color.b * li);
    glUniform3f(u.ambient, e.ambient.r * e.ambientIntensity, e.ambient.g * e.ambientIntensity,
                e.ambient.b * e.ambientIntensity);
    glUniform3f(u.camPos, pass.view.position.x, pass.view.position.y, pass.view.position.z);
    glUniform3f(u.camForward, forward.x, forward.y, forward.z);
    glUniform3f(u.fog, fogStart, fogEnd, fog ? 1.0f : 0.0f);
    glUniform3f(u.fogColor, e.fogColor.r, e.fogColor.g, e.fogColor.b);
  }
  // The loop left its last program in use, so the first SetMaterial must select one again.
  currentLit_ = -1;
}

void MeshPass::SetMaterial(const Material& m, DrawContext& ctx) {
  const bool hasTexture = m.texture != ProceduralTexture::None;
  // Variant 1 samples a texture, variant 0 is plain colour. Turning textures off in the settings
  // sends textured materials to 0 as well.
  int variant = hasTexture && ctx.settings.textures ? 1 : 0;
  if (variant != currentLit_) {
    glUseProgram(ctx.programs.lit[variant].id);
    currentLit_ = variant;
  }
  const LitUniforms& u = ctx.programs.lit[variant].u;
  // Drawn flat, a textured surface keeps its overall tone.
  float tone = hasTexture && variant == 0 ? MeanTone(m.texture) : 1.0f;
  // The tone darkens the colour but leaves alpha alone, so opacity does not depend on the texture
  // setting.
  glUniform4f(u.color, m.color.r * tone, m.color.g * tone, m.color.b * tone, m.color.a);
  // The alpha of the emission colour acts as its strength.
  glUniform3f(u.emission, m.emission.r * m.emission.a, m.emission.g * m.emission.a,
              m.emission.b * m.emission.a);
  glUniform1f(u.unlit, m.unlit ? 1.0f : 0.0f);
  glUniform1f(u.uvScale, m.textureScale);
  if (variant == 0) return;
  // The unit is chosen before TextureFor runs, because an upload in there binds to the active unit
  // as well.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, ctx.cache.TextureFor(*ProceduralTextureImage(m.texture), true));
}

// The mean grey of a procedural texture, worked out the first time it is asked for.
float MeshPass::MeanTone(ProceduralTexture kind) {
  size_t index = static_cast<size_t>(kind);
  // Kinds outside the table have no slot to remember a mean in and are left undimmed.
  if (index >= meanTone_.size()) return 1.0f;
  if (meanTone_[index] < 0) {
    const std::vector<uint8_t>& px = ProceduralTextureImage(kind)->pixels();
    double sum = 0;
    // Takes the first byte of every four, which stands for the grey of a four-channel texel. Two
    // texels of 100 and 200 average 150, giving about 0.59.
    for (size_t i = 0; i < px.size(); i += 4) sum += px[i];
    meanTone_[index] = px.empty() ? 1.0f : static_cast<float>(sum / (px.size() / 4) / 255.0);
  }
  return meanTone_[index];
}

void MeshPass::DrawOpaque(const CameraPass& pass, const std::vector<DrawItem>& items,
                          const Matrix4x4& vp, DrawContext& ctx) {
  size_t opaqueEnd = 0;
  while (opaqueEnd < items.size() && !items[opaqueEnd].material->transparent) ++opaqueEnd;
  // With nothing opaque, the GL state is left untouched.
  if (opaqueEnd == 0) return;
  SetPassUniforms(pass, vp, ctx);
  glDisable(GL_BLEND);
  UploadInstances(items, 0, opaqueEnd);
  DrawRuns(items, 0, opaqueEnd, ctx);
}

void MeshPass::DrawTransparent(const CameraPass& pass, const std::vector<DrawItem>& items,
                               const Matrix4x4& vp, DrawContext& ctx) {
  size_t begin = 0;
  while (begin < items.size() && !items[begin].material->transparent) ++begin;
  if (begin == items.size()) return;
  SetPassUniforms(pass, vp, ctx);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // See-through surfaces still test depth but do not write it, so one does not hide another drawn
  // after it.
  glDepthMask(GL_FALSE);
  glEnable(GL_CULL_FACE);
  UploadInstances(items, begin, items.size());
  DrawRuns(items, begin, items.size(), ctx);
  // Restored because depth clears obey this mask too, as do later opaque draws.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void MeshPass::UploadInstances(const std::vector<DrawItem>& items, size_t begin, size_t end) {
  instanceData_.resize((end - begin) * kInstanceFloats);
  float* out = instanceData_.data();
  for (size_t i = begin; i < end; ++i, out += kInstanceFloats) {
    const Matrix4x4& m = items[i].model;
    std::memcpy(out, m.m, 16 * sizeof(float));
    // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
    // scales a normal's x by 0.5.
    Matrix4x4 n = m.Inverse().Transpose();
    // Nine floats follow the sixteen of the model matrix. The last three of the 28 are not
    // written, and no attribute reads them.
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r) out[16 + c * 3 + r] = n.At(r, c);
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // Asking for empty storage first lets the driver hand out a new block while earlier draws still
  // read the old one.
  glBufferData(GL_ARRAY_BUFFER, instanceData_.size() * sizeof(float), nullptr, GL_STREAM_DRAW);
  glBufferData(GL_ARRAY_BUFFER, instanceData_.size() * sizeof(float), instanceData_.data(),
               GL_STREAM_DRAW);
}

// Consecutive items with the same material and mesh are one instanced draw.
void MeshPass::DrawRuns(const std::vector<DrawItem>& items, size_t begin, size_t end,
                        DrawContext& ctx) {
  const Material* current = nullptr;
  size_t i = begin;
  while (i < end) {
    size_t j = i + 1;
    // Opaque items A A B A make runs of 2, 1 and 1. A transparent item always forms a run of its
    // own.
    while (j < end && items[j].material == items[i].material && items[j].mesh == items[i].mesh &&
           !items[i].material->transparent)
      ++j;
    if (items[i].material != current) {
      current = items[i].material;
      SetMaterial(*current, ctx);
    }
    // Comes before the bindings below, since an upload in there rebinds the array buffer and
    // leaves no vertex array bound.
    MeshGpu& mg = ctx.cache.MeshFor(*items[i].mesh);
    glBindVertexArray(mg.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // The buffer starts at `begin`, not at item 0. The fourth item of the range sits at 3 * 28 * 4
    // = 336 bytes.
    size_t offset = (i - begin) * kInstanceFloats * sizeof(float);
    GLsizei stride = kInstanceFloats * sizeof(float);
    // A matrix attribute takes one slot per column, here 3 to 6. The pointers are stored in the
    // mesh's own vertex array, so they are set again for every run. Divisor 1 steps them once per
    // object instead of once per vertex.
    for (int c = 0; c < 4; ++c) {
      glEnableVertexAttribArray(3 + c);
      glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offset + c * 4 * sizeof(float)));
      glVertexAttribDivisor(3 + c, 1);
    }
    // The normal matrix uses slots 7 to 9, starting after the 16 model floats.
    for (int c = 0; c < 3; ++c) {
      glEnableVertexAttribArray(7 + c);
      glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offset + (16 + c * 3) * sizeof(float)));
      glVertexAttribDivisor(7 + c, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, mg.count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(j - i));
    ++ctx.stats.drawCalls;
    ctx.stats.itemsDrawn += static_cast<int>(j - i);
    i = j;
  }
  glBindVertexArray(0);
}

}  // namespace engine::gl
