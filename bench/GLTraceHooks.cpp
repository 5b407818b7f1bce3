// The GL and SDL entry points a Recorder takes, defined in the program (or
// in a library loaded before the driver) so that every caller reaches these;
// each feeds the set recorder, if any, and calls the next definition.
#include "GLTrace.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

namespace {

// Not owned: it has to outlive its use here, or be replaced through SetRecorder first. While null,
// the wrappers only forward.
gltrace::Recorder* g_recorder = nullptr;

// RTLD_NEXT searches the libraries after this one, so a wrapper does not find itself. The cast
// checks nothing: Fn must match the real signature.
template <class Fn> Fn Next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

} // namespace

namespace gltrace {

// ReplayFrame calls several of the wrapped functions, so a replay run while a recorder is set is
// recorded as well.
void SetRecorder(Recorder* recorder) {
  g_recorder = recorder;
}

} // namespace gltrace

extern "C" {

void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  // A static local, so the lookup runs only on the first call; the other wrappers do the same.
  static const auto next = Next<void (*)(GLenum, GLsizei, GLenum, const void*)>("glDrawElements");
  if (g_recorder)
    g_recorder->Draw(mode, count, type, indices);
  next(mode, count, type, indices);
}

void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  static const auto next = Next<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
  // Only counted: no op is stored, and the replayed frame lacks this draw.
  if (g_recorder)
    g_recorder->Unsupported();
  next(mode, first, count);
}

void glBegin(GLenum mode) {
  static const auto next = Next<void (*)(GLenum)>("glBegin");
  // Counts the whole block once, however many vertices follow.
  if (g_recorder)
    g_recorder->Unsupported();
  next(mode);
}

void glClear(GLbitfield mask) {
  static const auto next = Next<void (*)(GLbitfield)>("glClear");
  if (g_recorder)
    g_recorder->Clear(mask);
  next(mask);
}

void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const void* pixels) {
  static const auto next =
      Next<void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*)>(
          "glTexImage2D");
  // The upload goes through first; the recorder then reads the binding and unpack settings, which
  // the call leaves as they were.
  next(target, level, internalFormat, width, height, border, format, type, pixels);
  if (g_recorder)
    g_recorder->TexImage(target, level, internalFormat, width, height, format, type, pixels);
}

void glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                     GLenum format, GLenum type, const void* pixels) {
  static const auto next =
      Next<void (*)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*)>(
          "glTexSubImage2D");
  next(target, level, x, y, width, height, format, type, pixels);
  if (g_recorder)
    g_recorder->TexSubImage(target, level, x, y, width, height, format, type, pixels);
}

void glCopyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x, GLint y,
                         GLsizei width, GLsizei height) {
  static const auto next =
      Next<void (*)(GLenum, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei)>("glCopyTexSubImage2D");
  // The pixels come from the framebuffer and not from the caller, so there is nothing to copy into
  // an op.
  if (g_recorder)
    g_recorder->Unsupported();
  next(target, level, xOffset, yOffset, x, y, width, height);
}

void glTexParameteri(GLenum target, GLenum parameter, GLint value) {
  static const auto next = Next<void (*)(GLenum, GLenum, GLint)>("glTexParameteri");
  next(target, parameter, value);
  if (g_recorder)
    g_recorder->TexParameter(target, parameter, value);
}

void glDeleteTextures(GLsizei count, const GLuint* textures) {
  static const auto next = Next<void (*)(GLsizei, const GLuint*)>("glDeleteTextures");
  // Passes the names while the caller's array is at hand; the recorder keeps those it saw
  // uploaded.
  if (g_recorder)
    g_recorder->DeleteTextures(count, textures);
  next(count, textures);
}

void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels) {
  static const auto next =
      Next<void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*)>("glReadPixels");
  // Marks the frame under way without storing an op; ReadPixels in the trace code sets the mark
  // too when its call arrives here.
  if (g_recorder)
    g_recorder->PixelsRead();
  next(x, y, width, height, format, type, pixels);
}

void SDL_GL_SwapWindow(SDL_Window* window) {
  static const auto next = Next<void (*)(SDL_Window*)>("SDL_GL_SwapWindow");
  // Closes the frame before the buffers swap, so calls made afterwards belong to the next one.
  if (g_recorder)
    g_recorder->Swap();
  next(window);
}

} // extern "C"
