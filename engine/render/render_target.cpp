/*
 * Builds a framebuffer from two renderbuffers, colour and stencil, and reads pixels back from it
 * or from whichever framebuffer is bound. Create leaves the new target bound with the viewport set
 * to its size, and Bind restores that state later. ReadPixels binds first and then shares
 * ReadFramebuffer with callers that read a window.
 */
#include "engine/render/render_target.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "engine/render/gl.h"

namespace engine::render {
namespace {
// Starts at 1, so 0 can stand for "no target" in code that remembers a serial.
std::atomic<uint64_t> gNextSerial{1};
}

std::unique_ptr<RenderTarget> RenderTarget::Create(int width, int height, std::string* error) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    if (error) *error = "render target: bad size";
    return nullptr;
  }
  // From here on an early return destroys t, and the destructor deletes the GL names made so far.
  std::unique_ptr<RenderTarget> t(new RenderTarget());
  t->width_ = width;
  t->height_ = height;
  t->serial_ = gNextSerial++;
  glGenFramebuffers(1, &t->fbo_);
  glGenRenderbuffers(1, &t->color_);
  glGenRenderbuffers(1, &t->depthStencil_);
  glBindRenderbuffer(GL_RENDERBUFFER, t->color_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, t->fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->color_);
  // Stencil only (1 byte a pixel instead of 4): the renderer never tests depth.
  glBindRenderbuffer(GL_RENDERBUFFER, t->depthStencil_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t->depthStencil_);
  t->stencilBytes_ = 1;
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // A GL error from the stencil-only storage or an incomplete framebuffer leads to the packed
  // format. The stencil attachment is taken off first, then the same renderbuffer gets new storage
  // and serves as both depth and stencil.
  if (glGetError() != GL_NO_ERROR || status != GL_FRAMEBUFFER_COMPLETE) {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, t->depthStencil_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t->depthStencil_);
    t->stencilBytes_ = 4;
    status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  }
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    if (error) *error = "render target: framebuffer incomplete (" + std::to_string(status) + ")";
    return nullptr;
  }
  glViewport(0, 0, width, height);
  return t;
}

RenderTarget::~RenderTarget() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (depthStencil_) glDeleteRenderbuffers(1, &depthStencil_);
}

void RenderTarget::Bind() {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width_, height_);
}

media::Image RenderTarget::ReadPixels() {
  Bind();
  return ReadFramebuffer(width_, height_);
}

media::Image ReadFramebuffer(int width, int height) {
  media::Image img(width, height);
  if (img.Empty()) return img;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
  return img;
}

void ReadFramebufferRowsTopDown(int width, int height, int top, int count, uint8_t* dst) {
  if (width <= 0 || count <= 0) return;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // GL rows run bottom-up: picture rows top .. top + count - 1 are GL rows
  // height - top - count .. height - top - 1, read bottom first and then turned over.
  glReadPixels(0, height - top - count, width, count, GL_RGBA, GL_UNSIGNED_BYTE, dst);
  // With height 100, top 10 and count 20 the read starts at GL row 70 and ends at row 89. Row 89
  // is picture row 10, so it has to move from the end of dst to its start.
  const size_t row = size_t(width) * 4;
  std::vector<uint8_t> swap(row);
  // Swaps rows from both ends inwards through one spare row: of 5 rows, 0 and 4 change places,
  // then 1 and 3, and row 2 stays.
  for (int a = 0, b = count - 1; a < b; ++a, --b) {
    std::memcpy(swap.data(), dst + size_t(a) * row, row);
    std::memcpy(dst + size_t(a) * row, dst + size_t(b) * row, row);
    std::memcpy(dst + size_t(b) * row, swap.data(), row);
  }
}

}  // namespace engine::render
