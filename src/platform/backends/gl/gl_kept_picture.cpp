/*
 * Works out which window pixels differ from the last frame and confines drawing to them. Begin or
 * Track opens a frame: object bounds are projected to pixel boxes and compared with the list kept
 * from the frame before, which sets dirty_. While the frame is drawn, Scissor intersects its boxes
 * with dirty_. Finish then clears it and, if the frame went to the kept framebuffer, copies the
 * result to the window. The box list outlives the frame, while Drop forgets it together with the
 * buffer.
 */
#include "platform/backends/gl/gl_kept_picture.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace engine::gl {
namespace {

// Beyond this many objects a frame is not worth comparing object by object.
constexpr size_t kMaxBoxedItems = 1024;

}  // namespace

PixelBox DirtyBox(const std::vector<ItemBox>& before, const std::vector<ItemBox>& now) {
  PixelBox d{0, 0, 0, 0, true};
  // Without this flag the first box would be merged with the zero box and stretch the area to the
  // window's corner.
  bool any = false;
  auto add = [&](const ItemBox& b) {
    // Tested before the size, because a box that is not known has zero size and would otherwise be
    // skipped unnoticed. Nothing turns `on` back on afterwards.
    if (!b.known) d.on = false;
    if (b.x1 <= b.x0 || b.y1 <= b.y0) return;
    if (!any) {
      d.x0 = b.x0, d.y0 = b.y0, d.x1 = b.x1, d.y1 = b.y1;
      any = true;
      return;
    }
    d.x0 = std::min(d.x0, b.x0);
    d.y0 = std::min(d.y0, b.y0);
    d.x1 = std::max(d.x1, b.x1);
    d.y1 = std::max(d.y1, b.y1);
  };
  // Both lists are sorted by hash: walk them together, keeping what only one side has.
  size_t i = 0, j = 0;
  // Equal hashes cancel one for one, so a hash present twice before and once now still adds one
  // box.
  while (i < before.size() || j < now.size()) {
    if (j == now.size() || (i < before.size() && before[i].hash < now[j].hash)) {
      add(before[i++]);
    } else if (i == before.size() || now[j].hash < before[i].hash) {
      add(now[j++]);
    } else {
      ++i, ++j;
    }
  }
  return d;
}

bool KeptPicture::Begin(const RenderFrame& frame, const PassItems& items,
                        const std::vector<uint64_t>& itemHashes, bool sameLayout, int width,
                        int height) {
  // Read before Ensure can create the buffer: a new buffer holds no picture yet, so its first
  // frame has to be drawn whole.
  bool kept = Has(width, height);
  if (!kept && sameLayout) Ensure(width, height);
  // Asked again because Ensure may have failed, in which case the frame goes to the window.
  bool toKept = Has(width, height);
  Boxes(frame, items, itemHashes, kept && sameLayout, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, toKept ? compose_.fbo : 0);
  return toKept;
}

void KeptPicture::Track(const RenderFrame& frame, const PassItems& items,
                        const std::vector<uint64_t>& itemHashes, bool kept, int width, int height) {
  // Drops just the buffer. The boxes of the last frame stay, as the compare below needs them.
  ReleaseTarget();
  Boxes(frame, items, itemHashes, kept, width, height);
}

void KeptPicture::Boxes(const RenderFrame& frame, const PassItems& items,
                        const std::vector<uint64_t>& itemHashes, bool kept, int width, int height) {
  // CollectItemBoxes scales and clamps to these members, so they are set first.
  width_ = width;
  height_ = height;
  std::vector<ItemBox> boxes;
  bool boxesKnown = CollectItemBoxes(frame, items, itemHashes, boxes);
  // When either list is missing, dirty_ is left as it was; Finish clears it, so a frame that
  // follows one is drawn whole.
  if (kept && boxesKnown && lastBoxesKnown_) dirty_ = DirtyBox(lastBoxes_, boxes);
  lastBoxes_ = std::move(boxes);
  lastBoxesKnown_ = boxesKnown;
}

void KeptPicture::Drop() {
  Release();
  lastBoxes_.clear();
  lastBoxesKnown_ = false;
}

void KeptPicture::Finish(bool toKept, bool boxOnly) {
  // The box is saved before dirty_ is cleared. Clearing happens even for a frame that went
  // elsewhere, and ends the limit that Scissor applies.
  PixelBox copy = boxOnly && dirty_.on ? dirty_ : PixelBox{0, 0, width_, height_, false};
  dirty_ = {};
  if (!toKept) return;
  // The scissor test clips blits too and would cut the copy short.
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, compose_.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  if (copy.x1 > copy.x0 && copy.y1 > copy.y0)
    glBlitFramebuffer(copy.x0, copy.y0, copy.x1, copy.y1, copy.x0, copy.y0, copy.x1, copy.y1,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

WindowBox KeptPicture::box() const {
  return {dirty_.x0, dirty_.y0, std::max(dirty_.x1 - dirty_.x0, 0),
          std::max(dirty_.y1 - dirty_.y0, 0)};
}

bool KeptPicture::Has(int width, int height) const {
  return compose_.fbo && compose_.width == width && compose_.height == height;
}

bool KeptPicture::CollectItemBoxes(const RenderFrame& frame, const PassItems& items,
                                   const std::vector<uint64_t>& itemHashes,
                                   std::vector<ItemBox>& boxes) const {
  // Leaves `boxes` empty, so the next frame has nothing to compare with and is drawn whole as
  // well.
  if (itemHashes.size() > kMaxBoxedItems) return false;
  size_t index = 0;
  for (size_t passIndex = 0; passIndex < frame.cameras.size(); ++passIndex) {
    const CameraPass& pass = frame.cameras[passIndex];
    Rect r = pass.view.PixelRect();
    // The view counts in its own screen pixels: a window 1600 wide over a screen width of 800
    // scales by 2. The floor of 1 avoids a division by zero.
    float sx = static_cast<float>(width_) / std::max(pass.view.screenWidth, 1);
    float sy = static_cast<float>(height_) / std::max(pass.view.screenHeight, 1);
    float vx = std::lround(r.x * sx), vy = std::lround(r.y * sy);
    float vw = std::lround(r.width * sx), vh = std::lround(r.height * sy);
    Matrix4x4 vp = pass.view.ViewProjection();
    if (passIndex >= items.size()) break;
    for (const DrawItem& it : items[passIndex]) {
      uint64_t hash = index < itemHashes.size() ? itemHashes[index] : 0;
      // Advances before the skip below, because itemHashes has an entry for skipped items too.
      ++index;
      if (!it.mesh || !it.material || it.mesh->indices.empty()) continue;
      ItemBox box;
      box.hash = hash;
      Matrix4x4 mvp = vp * it.model;
      const Bounds& b = it.mesh->bounds();
      float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
      bool known = true;
      // The bits of c pick a corner of the bounds: 5 is binary 101 and takes +x, -y, +z.
      for (int c = 0; c < 8 && known; ++c) {
        Vector3 p = b.center + Vector3{c & 1 ? b.extents.x : -b.extents.x,
                                       c & 2 ? b.extents.y : -b.extents.y,
                                       c & 4 ? b.extents.z : -b.extents.z};
        float w = mvp.At(3, 0) * p.x + mvp.At(3, 1) * p.y + mvp.At(3, 2) * p.z + mvp.At(3, 3);
        // At or behind the camera plane the perspective divide flips or blows up, so the corners
        // no longer enclose the object on screen.
        if (w < 1e-4f) {
          known = false;
          break;
        }
        Vector3 ndc = mvp.MultiplyPoint(p);
        minX = std::min(minX, ndc.x);
        maxX = std::max(maxX, ndc.x);
        minY = std::min(minY, ndc.y);
        maxY = std::max(maxY, ndc.y);
      }
      box.known = known;
      if (known) {
        // A pixel of margin on each side covers rounding at the edges.
        box.x0 = static_cast<int>(std::floor(vx + (minX * 0.5f + 0.5f) * vw)) - 2;
        // The low sides round down and the high sides up, so the box can only grow. With vx 0, vw
        // 800 and maxX 0.5, the edge is 600 and x1 becomes 602.
        box.x1 = static_cast<int>(std::ceil(vx + (maxX * 0.5f + 0.5f) * vw)) + 2;
        box.y0 = static_cast<int>(std::floor(vy + (minY * 0.5f + 0.5f) * vh)) - 2;
        box.y1 = static_cast<int>(std::ceil(vy + (maxY * 0.5f + 0.5f) * vh)) + 2;
        // An object wholly outside the window collapses to an empty box, which DirtyBox passes
        // over.
        box.x0 = std::clamp(box.x0, 0, width_);
        box.x1 = std::clamp(box.x1, 0, width_);
        box.y0 = std::clamp(box.y0, 0, height_);
        box.y1 = std::clamp(box.y1, 0, height_);
      }
      // Boxes that are not known are stored too, so that DirtyBox can see them and ask for a full
      // redraw.
      boxes.push_back(box);
    }
  }
  std::sort(boxes.begin(), boxes.end());
  return true;
}

// During a partial frame the scissor test stays on even for `on` false, or drawing would spill
// over pixels that are being kept. With dirty x 100..200, a request for x 150 and width 100 gives
// 150..200.
void KeptPicture::Scissor(bool on, GLint x, GLint y, GLsizei w, GLsizei h) const {
  if (!dirty_.on) {
    if (on) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(x, y, w, h);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    return;
  }
  int x0 = dirty_.x0, y0 = dirty_.y0, x1 = dirty_.x1, y1 = dirty_.y1;
  if (on) {
    x0 = std::max(x0, x);
    y0 = std::max(y0, y);
    x1 = std::min(x1, x + w);
    y1 = std::min(y1, y + h);
  }
  glEnable(GL_SCISSOR_TEST);
  // Boxes that do not overlap give a negative size, which GL rejects, leaving the old scissor in
  // force. Zero draws nothing.
  glScissor(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
}

void KeptPicture::Ensure(int width, int height) {
  if (Has(width, height)) return;
  // Goes before the size is stored, since it resets compose_.
  Release();
  compose_.width = width;
  compose_.height = height;
  glGenFramebuffers(1, &compose_.fbo);
  glGenRenderbuffers(1, &compose_.color);
  glGenRenderbuffers(1, &compose_.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, compose_.color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, compose_.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, compose_.fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, compose_.color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, compose_.depth);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    // Drawing straight to the window still works, only without partial redraws.
    Log::Warning("window-sized render target incomplete");
    // Zeroes the framebuffer name, so Has reports false and Begin falls back to the window.
    Release();
  }
}

void KeptPicture::ReleaseTarget() {
  if (compose_.fbo) glDeleteFramebuffers(1, &compose_.fbo);
  if (compose_.color) glDeleteRenderbuffers(1, &compose_.color);
  if (compose_.depth) glDeleteRenderbuffers(1, &compose_.depth);
  compose_ = {};
}

// Also lifts the drawing limit, because the picture it relied on is gone.
void KeptPicture::Release() {
  ReleaseTarget();
  dirty_ = {};
}

}  // namespace engine::gl
