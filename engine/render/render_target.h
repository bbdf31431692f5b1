#pragma once
// An offscreen framebuffer (FBO): RGBA8 colour and 24/8 depth-stencil. Needs a
// current GLES3 context; create, use and destroy it with that context current.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/media/image.h"

namespace engine::render {

class RenderTarget {
 public:
  static std::unique_ptr<RenderTarget> Create(int width, int height, std::string* error = nullptr);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Binds the framebuffer and sets the viewport to its size.
  void Bind();
  // The colour buffer, row 0 = bottom (see media/image.h). Binds the target.
  media::Image ReadPixels();
  // The GL framebuffer name, and a number no other target of the process has had (a target
  // made again at the same address is still another target).
  unsigned Framebuffer() const { return fbo_; }
  uint64_t Serial() const { return serial_; }

 private:
  RenderTarget() = default;
  int width_ = 0;
  int height_ = 0;
  unsigned fbo_ = 0;
  unsigned color_ = 0;
  unsigned depthStencil_ = 0;
  uint64_t serial_ = 0;
};

// Reads the currently bound framebuffer (e.g. a window's default one), row 0 = bottom.
media::Image ReadFramebuffer(int width, int height);

}  // namespace engine::render
