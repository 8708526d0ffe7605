/*
 * Owns the vertex array and the two buffers that textured, coloured quads are streamed through.
 * Begin selects the program, binds the buffers and describes the caller's vertex layout; the
 * caller then uploads its data, binds a texture to unit 0 and draws.
 */
#include "platform/backends/gl/gl_sprite_batch.h"

namespace engine::gl {

void SpriteBatch::Init() {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBindVertexArray(0);
}

void SpriteBatch::Release() {
  GLuint bufs[] = {vbo_, ibo_};
  glDeleteBuffers(2, bufs);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  vao_ = vbo_ = ibo_ = 0;
}

void SpriteBatch::Begin(const Programs& programs, const Matrix4x4& proj, GLsizei stride,
                        int posComponents) {
  GLuint sprite = programs.sprite;
  glUseProgram(sprite);
  glUniformMatrix4fv(glGetUniformLocation(sprite, "uProj"), 1, GL_FALSE, proj.m);
  glUniform1i(glGetUniformLocation(sprite, "uTex"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  size_t uvOffset = posComponents * sizeof(float);
  // Each pointer captures the array buffer bound at this moment, so vbo_ must already be bound.
  glVertexAttribPointer(0, posComponents, GL_FLOAT, GL_FALSE, stride, nullptr);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(uvOffset));
  // With three position floats, uv starts at byte 12 and colour at 20. Colour bytes are
  // normalised, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(uvOffset + 2 * sizeof(float)));
}

}  // namespace engine::gl
