#include "platform/backends/gl/gl_programs.h"

#include "platform/log.h"

namespace engine::gl {
namespace {

// Shader bodies are written for both GLSL 3.30 core and GLSL ES 3.00; only this line changes.
const char* kVersionCore = "#version 330 core\n";
const char* kVersionEs = "#version 300 es\nprecision highp float;\n";

// The world is built of flat-faced shapes lit by one directional light, so the light is
// worked out per vertex (exact on every flat face). Fog follows the view depth, which is
// affine in the world position and so interpolates exactly. What is left per pixel is a
// colour, at most one texture fetch and a mix: software rasterisers are bound by pixel work.
const char* kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMat;
uniform mat4 uViewProj;
uniform float uUvScale;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform vec3 uCamForward;
uniform vec3 uFog;
uniform float uUnlit;
out vec2 vUv;
out vec3 vLight;
out float vFog;
void main() {
  vec4 world = aModel * vec4(aPos, 1.0);
  vec3 n = normalize(aNormalMat * aNormal);
  vLight = uUnlit > 0.5 ? vec3(1.0) : uAmbient + uLightColor * max(dot(n, uToLight), 0.0);
  float depth = dot(world.xyz - uCamPos, uCamForward);
  vFog = uFog.z * (depth - uFog.x) / max(uFog.y - uFog.x, 0.001);
  vUv = aUv * uUvScale;
  gl_Position = uViewProj * world;
}
)";

const char* kLitFs = R"(
in vec2 vUv;
in vec3 vLight;
in float vFog;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTex;
uniform vec3 uFogColor;
layout(location = 0) out vec4 fragColor;
void main() {
#ifdef TEXTURED
  vec4 base = uColor * texture(uTex, vUv);
#else
  vec4 base = uColor;
#endif
  vec3 lit = base.rgb * vLight + uEmission;
  fragColor = vec4(mix(lit, uFogColor, clamp(vFog, 0.0, 1.0)), base.a);
}
)";

const char* kSkyVs = R"(
uniform mat3 uRay;
out vec3 vDir;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  // The view ray is linear across the screen; only its length needs fixing per pixel.
  vDir = uRay * vec3(p, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFs = R"(
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
layout(location = 0) out vec4 fragColor;
void main() {
  float y = vDir.y * inversesqrt(dot(vDir, vDir));
  float up = clamp(y, 0.0, 1.0);
  vec3 c = y >= 0.0 ? mix(uHorizon, uTop, up * (2.0 - up))
                    : mix(uHorizon, uGround, clamp(-y * 6.0, 0.0, 1.0));
  fragColor = vec4(c, 1.0);
}
)";

const char* kSpriteVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProj * vec4(aPos, 1.0);
}
)";

const char* kSpriteFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
layout(location = 0) out vec4 fragColor;
void main() {
  fragColor = vColor * texture(uTex, vUv);
}
)";

// Logs the info log of a shader or program whose step failed; true when it succeeded.
template <typename GetIv, typename GetLog>
bool Succeeded(GLuint object, GLenum status, GetIv getIv, GetLog getLog, const char* what) {
  GLint ok = 0;
  getIv(object, status, &ok);
  if (ok) return true;
  char log[2048];
  getLog(object, sizeof log, nullptr, log);
  Log::Error(what, " failed: ", log);
  return false;
}

GLuint Compile(GLenum type, const char* version, const char* defines, const char* body) {
  GLuint s = glCreateShader(type);
  const char* parts[3] = {version, defines, body};
  glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  if (Succeeded(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, "shader compile"))
    return s;
  glDeleteShader(s);
  return 0;
}

GLuint Link(const char* version, const char* vs, const char* fs, const char* defines = "") {
  GLuint v = Compile(GL_VERTEX_SHADER, version, defines, vs);
  GLuint f = Compile(GL_FRAGMENT_SHADER, version, defines, fs);
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  if (Succeeded(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, "shader link")) return p;
  glDeleteProgram(p);
  return 0;
}

}  // namespace

bool LitProgram::Build(const char* version, bool textured) {
  id = Link(version, kLitVs, kLitFs, textured ? "#define TEXTURED 1\n" : "");
  if (!id) return false;
  auto at = [&](const char* name) { return glGetUniformLocation(id, name); };
  u = {at("uViewProj"), at("uUvScale"),    at("uColor"),   at("uEmission"), at("uTex"),
       at("uToLight"),  at("uLightColor"), at("uAmbient"), at("uCamPos"),   at("uCamForward"),
       at("uFog"),      at("uFogColor"),   at("uUnlit")};
  return true;
}

bool Programs::Build(bool gles) {
  const char* version = gles ? kVersionEs : kVersionCore;
  sky = Link(version, kSkyVs, kSkyFs);
  sprite = Link(version, kSpriteVs, kSpriteFs);
  return lit[0].Build(version, false) && lit[1].Build(version, true) && sky && sprite;
}

void Programs::Release() {
  for (LitProgram& p : lit)
    if (p.id) glDeleteProgram(p.id);
  if (sky) glDeleteProgram(sky);
  if (sprite) glDeleteProgram(sprite);
  *this = {};
}

}  // namespace engine::gl
