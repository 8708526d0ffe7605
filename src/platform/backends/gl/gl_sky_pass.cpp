/*
 * Paints the sky gradient with one triangle that covers the viewport at the far plane. Draw passes
 * the shader a matrix of view rays and the three sky colours. It expects the caller's
 * less-or-equal depth test, as the triangle's depth equals the cleared value.
 */
#include "platform/backends/gl/gl_sky_pass.h"

#include <array>
#include <cmath>

namespace engine::gl {
namespace {

// Maps (ndc x, ndc y, 1) to the world direction of the view ray through that point.
std::array<float, 9> RayMatrix(const CameraView& v) {
  // With a 90 degree field of view and aspect 2, ty is 1 and tx is 2.
  float ty = std::tan(v.fieldOfView * kDeg2Rad * 0.5f), tx = ty * v.aspect();
  Vector3 r = v.rotation * Vector3::Right() * tx, u = v.rotation * Vector3::Up() * ty,
          f = v.rotation * Vector3::Forward();
  // Orthographic rays are parallel, so every pixel gets the forward direction and one colour.
  if (v.orthographic) r = u = Vector3{};
  return {r.x, r.y, r.z, u.x, u.y, u.z, f.x, f.y, f.z};
}

}  // namespace

// A core profile refuses to draw without a vertex array bound, even when no attributes are read.
void SkyPass::Init() { glGenVertexArrays(1, &emptyVao_); }

void SkyPass::Draw(const CameraPass& pass, DrawContext& ctx) {
  GLuint sky = ctx.programs.sky;
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glUseProgram(sky);
  glUniformMatrix3fv(glGetUniformLocation(sky, "uRay"), 1, GL_FALSE, RayMatrix(pass.view).data());
  const Environment& e = pass.environment;
  glUniform3f(glGetUniformLocation(sky, "uTop"), e.skyTop.r, e.skyTop.g, e.skyTop.b);
  glUniform3f(glGetUniformLocation(sky, "uHorizon"), e.skyHorizon.r, e.skyHorizon.g,
              e.skyHorizon.b);
  glUniform3f(glGetUniformLocation(sky, "uGround"), e.ground.r, e.ground.g, e.ground.b);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++ctx.stats.drawCalls;
}

void SkyPass::Release() {
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  emptyVao_ = 0;
}

}  // namespace engine::gl
