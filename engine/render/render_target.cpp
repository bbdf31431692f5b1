#include "engine/render/render_target.h"

#include <atomic>

#include "engine/render/gl.h"

namespace engine::render {
namespace {
std::atomic<uint64_t> gNextSerial{1};
}

std::unique_ptr<RenderTarget> RenderTarget::Create(int width, int height, std::string* error) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    if (error) *error = "render target: bad size";
    return nullptr;
  }
  std::unique_ptr<RenderTarget> t(new RenderTarget());
  t->width_ = width;
  t->height_ = height;
  t->serial_ = gNextSerial++;
  glGenFramebuffers(1, &t->fbo_);
  glGenRenderbuffers(1, &t->color_);
  glGenRenderbuffers(1, &t->depthStencil_);
  glBindRenderbuffer(GL_RENDERBUFFER, t->color_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, t->depthStencil_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, t->fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->color_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t->depthStencil_);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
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

}  // namespace engine::render
