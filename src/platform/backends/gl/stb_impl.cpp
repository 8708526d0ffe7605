// The one translation unit that compiles the stb implementations (fonts, PNG writing).
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image_write.h>
#include <stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "platform/log.h"
#include "platform/render_types.h"

namespace engine {

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
  // The buffer must hold four bytes per pixel, so 1920x1080 needs 8,294,400; extra bytes are
  // ignored. Casting width first makes the product a size_t, which keeps large sizes from
  // overflowing int.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    Log::Warning("screenshot ", path, ": no pixels to write");
    return false;
  }
  // Rows are tightly packed, hence the stride of width * 4 bytes. stb returns 0 when it fails.
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    Log::Warning("screenshot ", path, ": cannot write the file");
    return false;
  }
  return true;
}

}  // namespace engine
