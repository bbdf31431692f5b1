/*
 * Opens an EGL display, picks a config, creates an OpenGL ES 3 context and leaves it current on
 * the calling thread. Each step of Create needs the result of the one before, and the first
 * failure ends it with null and a reason. Display and context go into the object as soon as both
 * exist, so a later failure releases the context through the destructor.
 */
#include "engine/render/offscreen_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "engine/render/gl.h"

namespace engine::render {
namespace {

// eglGetError returns the error of this thread's latest EGL call and resets it, so Fail has to run
// before another EGL call. With a null error pointer nothing is formatted and the EGL error stays
// unread.
bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why + " (EGL error 0x" + [] {
    char buf[16];
    snprintf(buf, sizeof buf, "%x", unsigned(eglGetError()));
    return std::string(buf);
  }() + ")";
  return false;
}

EGLDisplay OpenDisplay(bool& surfaceless) {
  surfaceless = false;
  const char* ext = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  // The query gives null where client extensions are not supported; that counts as an empty list
  // and leads to the default display.
  std::string exts = ext ? ext : "";
  if (exts.find("EGL_MESA_platform_surfaceless") != std::string::npos) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) {
      EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
      if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) {
        surfaceless = true;
        return d;
      }
    }
  }
  EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
  return EGL_NO_DISPLAY;
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::Create(std::string* error) {
  bool surfaceless = false;
  EGLDisplay display = OpenDisplay(surfaceless);
  if (display == EGL_NO_DISPLAY) {
    Fail(error, "EGL: no display");
    return nullptr;
  }
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    Fail(error, "EGL: OpenGL ES not available");
    return nullptr;
  }
  const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                  EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                  EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) {
    Fail(error, "EGL: no OpenGL ES 3 config");
    return nullptr;
  }
  const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
  if (context == EGL_NO_CONTEXT) {
    Fail(error, "EGL: cannot create an OpenGL ES 3 context");
    return nullptr;
  }
  std::unique_ptr<OffscreenContext> ctx(new OffscreenContext());
  ctx->display_ = display;
  ctx->context_ = context;
  // Without the surfaceless platform the context gets a 1x1 pbuffer to be current on; drawing goes
  // to an FBO, so its size does not matter.
  if (!surfaceless) {
    const EGLint pbufferAttribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, pbufferAttribs);
    if (surface == EGL_NO_SURFACE) {
      Fail(error, "EGL: cannot create a pbuffer");
      return nullptr;
    }
    ctx->surface_ = surface;
  }
  if (!ctx->MakeCurrent()) {
    Fail(error, "EGL: cannot make the context current");
    return nullptr;
  }
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  ctx->rendererName_ = name ? name : "";
  return ctx;
}

// The context is released from the thread first if it is the current one, because EGL puts off
// destroying a context or surface while it is current.
OffscreenContext::~OffscreenContext() {
  auto display = static_cast<EGLDisplay>(display_);
  if (!display) return;
  if (eglGetCurrentContext() == static_cast<EGLContext>(context_)) {
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  if (surface_) eglDestroySurface(display, static_cast<EGLSurface>(surface_));
  if (context_) eglDestroyContext(display, static_cast<EGLContext>(context_));
  // The display is not terminated: other contexts of the process may share it.
}

bool OffscreenContext::MakeCurrent() {
  // A null surface_ means surfaceless: the context is then made current with EGL_NO_SURFACE for
  // both drawing and reading.
  auto surface = surface_ ? static_cast<EGLSurface>(surface_) : EGL_NO_SURFACE;
  return eglMakeCurrent(static_cast<EGLDisplay>(display_), surface, surface, static_cast<EGLContext>(context_)) ==
         EGL_TRUE;
}

}  // namespace engine::render
