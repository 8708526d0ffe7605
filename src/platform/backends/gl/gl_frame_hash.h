#pragma once
// What a frame looks like, boiled down to hashes: an unchanged frame is not drawn again, one
// whose 3D part is unchanged reuses the kept 3D picture.

#include <cstdint>
#include <vector>

#include "platform/render_types.h"

namespace engine::gl {

struct FrameHash {
  uint64_t scene = 0;   // the 3D passes alone
  uint64_t all = 0;     // with every UI list
  uint64_t layout = 0;  // everything but the drawn objects: views, light, particles and UI
};

/// The objects each camera pass draws, as PrepareItems left them: what cannot be seen is not
/// part of the frame.
using PassItems = std::vector<std::vector<DrawItem>>;

/// `itemHashes` gets the hash of every drawn object, pass by pass, for the partial redraw.
FrameHash HashFrame(const RenderFrame& f, const PassItems& items, const RenderSettings& s, int w,
                    int h, std::vector<uint64_t>& itemHashes);

}  // namespace engine::gl
