#pragma once
// The partial redraw: the whole picture is kept in a window-sized buffer, so that a frame in
// which only some objects moved redraws just the pixels they covered before and cover now.

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "platform/backends/gl/gl_frame_hash.h"
#include "platform/backends/gl/gl_offscreen_target.h"
#include "platform/backends/gl/gl_renderer.h"
#include "platform/render_types.h"

namespace engine::gl {

/// Where one drawn object lands on the window, in pixels (origin bottom-left, end exclusive).
struct ItemBox {
  uint64_t hash = 0;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool known = false;  ///< false when part of it lies behind the camera
  bool operator<(const ItemBox& o) const { return hash < o.hash; }
};

struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool on = false;  ///< drawing is limited to the box
};

/// The union of the boxes of the objects that are not in both frames (both sorted by hash);
/// `on` is false when the whole window must be drawn.
PixelBox DirtyBox(const std::vector<ItemBox>& before, const std::vector<ItemBox>& now);

class KeptPicture {
 public:
  /// Starts a frame drawn straight at window size and binds the framebuffer it draws to:
  /// the kept picture once a frame keeps the layout of the one before (the first frame of a
  /// screen goes straight to the window, sparing the copy the time to its first picture).
  /// Returns true when the frame goes to the kept picture.
  bool Begin(const RenderFrame& frame, const PassItems& items,
             const std::vector<uint64_t>& itemHashes, bool sameLayout, int width, int height);
  /// A frame drawn to a target that keeps its own picture (the multisampled one at window
  /// size): works out the box to redraw when `kept` (the target still holds the last frame's
  /// picture of the same layout); the window-sized buffer is not needed.
  void Track(const RenderFrame& frame, const PassItems& items,
             const std::vector<uint64_t>& itemHashes, bool kept, int width, int height);
  /// A frame drawn through the offscreen target: nothing is kept.
  void Drop();
  /// True while this frame redraws only part of the window.
  bool partial() const { return dirty_.on; }
  /// The box this frame redraws while partial (empty when nothing in view changed).
  WindowBox box() const;
  /// Scissors to the given box (or to the whole target when `on` is false), within the part
  /// of the window this frame redraws.
  void Scissor(bool on, GLint x = 0, GLint y = 0, GLsizei w = 0, GLsizei h = 0) const;
  /// Ends the partial part of the frame; copies the kept picture onto the window when the
  /// frame went to it: all of it, or with `boxOnly` (the window still shows the last picture)
  /// just the box this frame redrew.
  void Finish(bool toKept, bool boxOnly = false);
  void Release();

 private:
  bool Has(int width, int height) const;
  void Ensure(int width, int height);
  void ReleaseTarget();
  // Keeps this frame's object boxes and, when the target holds the last picture, the box
  // of what changed since.
  void Boxes(const RenderFrame& frame, const PassItems& items,
             const std::vector<uint64_t>& itemHashes, bool kept, int width, int height);
  // The pixel box of every object with its hash, sorted by hash, for the next frame's
  // compare. False for a crowded scene, which is always drawn whole.
  bool CollectItemBoxes(const RenderFrame& frame, const PassItems& items,
                        const std::vector<uint64_t>& itemHashes, std::vector<ItemBox>& boxes) const;

  Target compose_;  ///< the whole picture at window size
  PixelBox dirty_;  ///< this frame redraws only this box of compose_
  std::vector<ItemBox> lastBoxes_;
  bool lastBoxesKnown_ = false;
  int width_ = 0, height_ = 0;
};

}  // namespace engine::gl
