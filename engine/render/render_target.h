#pragma once
// An offscreen framebuffer (FBO): RGBA8 colour and an 8-bit stencil (masks; nothing here
// draws with depth), falling back to 24/8 depth-stencil where a stencil-only buffer is not
// renderable. Needs a current GLES3 context; create, use and destroy it with that context
// current.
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
  // Bytes of its colour and stencil (or depth-stencil) buffers.
  size_t Bytes() const { return size_t(width_) * size_t(height_) * size_t(4 + stencilBytes_); }

 private:
  RenderTarget() = default;
  int width_ = 0;
  int height_ = 0;
  unsigned fbo_ = 0;
  unsigned color_ = 0;
  unsigned depthStencil_ = 0;
  uint64_t serial_ = 0;
  int stencilBytes_ = 4;  // bytes a pixel of depthStencil_
};

// Reads the currently bound framebuffer (e.g. a window's default one), row 0 = bottom.
media::Image ReadFramebuffer(int width, int height);
// Reads `count` rows of the currently bound framebuffer of the given height into dst
// (width * 4 bytes a row), picture row `top` (0 = the TOP row) first: a band of a
// screenshot, so that a picture can be written without holding all of it.
void ReadFramebufferRowsTopDown(int width, int height, int top, int count, uint8_t* dst);

}  // namespace engine::render
