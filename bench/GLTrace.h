// What a program handed the OpenGL driver, frame by frame, and a plain GL
// replay of it. A Recorder takes the calls that GLTraceHooks.cpp wraps: every
// clear and glDrawElements with its vertices, indices, bound textures, env
// mode, blending, shading, dithering, colour, matrices, viewport and scissor;
// the texture uploads with their pixels, parameter changes and deletions; and
// the buffer swap, which ends a frame. What the replay cannot draw the same way (other
// primitives, env modes, targets or capabilities, offscreen targets, textures
// copied from the screen or uploaded unseen) is counted as unsupported.
#pragma once

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace gltrace {

// One vertex as the replay draws it: position, colour, two texture units.
struct Vertex {
  float x, y, z;
  uint8_t rgba[4];
  float uv0[2];
  float uv1[2];
};

struct TextureUnit {
  GLuint texture = 0; // 0: the unit is off
  GLint envMode = GL_MODULATE;
};

enum class OpKind : uint8_t { Clear, Draw, TexImage, TexSubImage, TexParameter, DeleteTexture };

// The fixed part of an operation; which fields count depends on the kind.
struct OpState {
  OpKind kind = OpKind::Draw;
  // Clear and Draw
  std::array<GLint, 4> viewport{};
  bool scissor = false;
  std::array<GLint, 4> scissorBox{};
  // Clear
  GLbitfield clearMask = 0;
  std::array<GLfloat, 4> clearColor{};
  // Draw
  bool colors = false;
  std::array<GLfloat, 4> color{};
  std::array<TextureUnit, 2> units;
  bool blend = false;
  GLint blendSource = GL_ONE, blendDestination = GL_ZERO;
  GLint shadeModel = GL_SMOOTH;
  bool dither = true;
  std::array<GLfloat, 16> projection{};
  std::array<GLfloat, 16> modelView{};
  // Texture operations, on GL_TEXTURE_2D
  GLuint texture = 0;
  GLint level = 0, internalFormat = 0, x = 0, y = 0;
  GLsizei width = 0, height = 0;
  GLenum format = 0, type = 0, parameter = 0;
  GLint value = 0;
  bool hasPixels = false;
};

struct Op {
  OpState state;
  std::vector<Vertex> vertices;
  std::vector<GLuint> indices;
  std::vector<uint8_t> pixels; // rows of width pixels, tightly packed
};

struct Frame {
  std::vector<Op> ops;
  bool pixelsRead = false; // the program read pixels back during the frame
  size_t Draws() const;
};

struct Trace {
  std::vector<Frame> frames; // each ended by a buffer swap
  unsigned unsupported = 0;
};

class Recorder {
public:
  // With texturesFromTrace, a draw counts as unsupported unless its
  // textures' uploads were recorded (a replay in another process makes them
  // from the trace); without, the replay draws with the live textures.
  explicit Recorder(bool texturesFromTrace) : m_texturesFromTrace(texturesFromTrace) {}

  void Draw(GLenum mode, GLsizei count, GLenum type, const void* indices);
  void Clear(GLbitfield mask);
  void TexImage(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                GLenum format, GLenum type, const void* pixels);
  void TexSubImage(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                   GLenum type, const void* pixels);
  void TexParameter(GLenum target, GLenum parameter, GLint value);
  void DeleteTextures(GLsizei count, const GLuint* textures);
  void Unsupported() { ++m_trace.unsupported; }
  void PixelsRead() { m_current.pixelsRead = true; }
  void Swap();

  // The frames ended so far.
  const Trace& GetTrace() const { return m_trace; }
  Trace TakeTrace();

private:
  // False (counted) when the op's frame state cannot be replayed.
  bool ReadTargetState(OpState& state);
  bool ReadTexturePixels(GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels,
                         Op& op);
  // An upload's pixels and the fields both kinds of upload share; false
  // (counted) when it cannot be replayed.
  bool ReadUpload(OpKind kind, GLenum target, GLint level, GLsizei width, GLsizei height, GLenum format,
                  GLenum type, const void* pixels, Op& op);
  GLuint BoundTexture(GLenum target);

  bool m_texturesFromTrace;
  std::set<GLuint> m_uploaded;
  Frame m_current;
  Trace m_trace;
};

// The recorder that the wrapped GL calls feed, or none.
void SetRecorder(Recorder* recorder);

// Draws a recorded frame with plain GL (texture operations included), setting
// only the state that changes from one draw to the next.
void ReplayFrame(const Frame& frame);
// The same, keeping the GL state around it (the replay inside a renderer).
void ReplayFrameKeepingState(const Frame& frame);

// Gives every texture of the trace a name of this context's own (one per
// upload after a deletion), so that the trace replays here.
void NameTextures(Trace& trace);

bool WriteTrace(const std::string& path, const Trace& trace);
bool ReadTrace(const std::string& path, Trace& trace);

// The pixels of the buffer (GL_FRONT or GL_BACK) in the rectangle, rows
// bottom-up, in the format (GL_RGB or GL_RGBA).
std::vector<uint8_t> ReadPixels(GLenum buffer, const std::array<GLint, 4>& rect, GLenum format);
// The share of pixels that differ by more than a rounding step in one of
// their first three channels.
double DifferingShare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t channels);

} // namespace gltrace
