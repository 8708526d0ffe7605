#pragma once
// The generated textures materials name (checker, stripes, asphalt, ...).

#include "platform/render_types.h"

namespace engine::gl {

/// The pixels of a procedural texture (RGBA, 256x256), shared by every material using it.
TextureRef ProceduralTextureImage(ProceduralTexture kind);

}  // namespace engine::gl
