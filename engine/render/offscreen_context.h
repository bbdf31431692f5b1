#pragma once
// A headless OpenGL ES 3 context through EGL, with no window and no display
// server: Mesa's surfaceless platform (llvmpipe software rendering works),
// falling back to the default display with a 1x1 pbuffer. Draw into a
// RenderTarget (an FBO): the context has no default framebuffer of its own.
// The window build does not use this class: the SDL host creates its own GLES3
// context, makes it current, and hands the Renderer "whatever is current".
#include <memory>
#include <string>

namespace engine::render {

class OffscreenContext {
 public:
  // Null + reason when EGL or GLES3 is not available.
  static std::unique_ptr<OffscreenContext> Create(std::string* error = nullptr);
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  bool MakeCurrent();
  // GL_RENDERER, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
  const std::string& RendererName() const { return rendererName_; }

 private:
  OffscreenContext() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
  void* surface_ = nullptr;
  std::string rendererName_;
};

}  // namespace engine::render
