/*
 * Copies OpenGL calls, with the state, vertices and pixels they depend on, into Ops, stores them
 * in a file and draws them again. Recorder reads GL state at each call and appends to m_current
 * until Swap moves that frame into m_trace, which TakeTrace hands over. WriteTrace and ReadTrace
 * pass a trace through a binary file as raw structs. Before a trace is replayed in another
 * context, NameTextures has to run on it once, so that its texture names exist there. ReplayFrame
 * then walks the ops in order, comparing each with earlier ones to leave out unchanged state.
 */
#include "GLTrace.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace gltrace {

namespace {

// Capabilities the replay leaves at their defaults (off).
const GLenum c_OffCapabilities[] = {GL_ALPHA_TEST, GL_DEPTH_TEST, GL_STENCIL_TEST,  GL_LIGHTING,
                                    GL_FOG,        GL_CULL_FACE,  GL_COLOR_LOGIC_OP};

// Reads one attribute of every vertex the indices reach from a client array.
template <class T, size_t N>
void ReadArray(GLenum pointerName, GLenum strideName, std::vector<Vertex>& vertices, T (Vertex::*field)[N]) {
  void* pointer = nullptr;
  GLint stride = 0;
  glGetPointerv(pointerName, &pointer);
  glGetIntegerv(strideName, &stride);
  if (!pointer)
    return;
  // GL takes a stride of 0 to mean tightly packed, so the element size is used: 4 bytes for rgba,
  // 8 for a texture coordinate pair.
  const size_t step = stride ? static_cast<size_t>(stride) : sizeof(T) * N;
  for (size_t i = 0; i < vertices.size(); ++i)
    std::memcpy(vertices[i].*field, static_cast<const uint8_t*>(pointer) + i * step, sizeof(T) * N);
}

// Goes through a zeroed temporary because the array may hold fewer than three floats per vertex:
// with size 2, 8 bytes are copied and z stays 0. Without an array pointer the positions keep the
// zeros that resize gave them.
void ReadPosition(std::vector<Vertex>& vertices) {
  void* pointer = nullptr;
  GLint stride = 0, size = 0;
  glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
  glGetIntegerv(GL_VERTEX_ARRAY_STRIDE, &stride);
  glGetIntegerv(GL_VERTEX_ARRAY_SIZE, &size);
  if (!pointer)
    return;
  const size_t bytes = sizeof(float) * static_cast<size_t>(std::min(size, 3));
  const size_t step = stride ? static_cast<size_t>(stride) : bytes;
  for (size_t i = 0; i < vertices.size(); ++i) {
    float xyz[3] = {0, 0, 0};
    std::memcpy(xyz, static_cast<const uint8_t*>(pointer) + i * step, bytes);
    vertices[i].x = xyz[0];
    vertices[i].y = xyz[1];
    vertices[i].z = xyz[2];
  }
}

// Bytes of one pixel of the format and type, or 0 when not replayed.
size_t PixelBytes(GLenum format, GLenum type) {
  size_t components = 0;
  switch (format) {
  case GL_RGBA:
  case GL_BGRA:
    components = 4;
    break;
  case GL_RGB:
  case GL_BGR:
    components = 3;
    break;
  case GL_LUMINANCE_ALPHA:
    components = 2;
    break;
  case GL_LUMINANCE:
  case GL_ALPHA:
  case GL_RED:
    components = 1;
    break;
  default:
    return 0;
  }
  // The packed types hold a whole pixel in 16 bits whatever the component count: GL_RGB gives 3
  // with GL_UNSIGNED_BYTE but 2 with GL_UNSIGNED_SHORT_5_6_5.
  switch (type) {
  case GL_UNSIGNED_BYTE:
    return components;
  case GL_UNSIGNED_SHORT_5_6_5:
  case GL_UNSIGNED_SHORT_4_4_4_4:
  case GL_UNSIGNED_SHORT_5_5_5_1:
    return 2;
  default:
    return 0;
  }
}

// Leaves unit 0 active with the op's texture bound, which is why ReplayFrame forgets its previous
// draw afterwards. The name 0 is skipped; NameTextures gives it to a deletion whose texture it
// does not know.
void ApplyTextureOp(const Op& op) {
  const OpState& s = op.state;
  if (!s.texture)
    return;
  if (s.kind == OpKind::DeleteTexture) {
    glDeleteTextures(1, &s.texture);
    return;
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, s.texture);
  // Op pixels have no row padding, so GL's default alignment of 4 would misread them: an RGB row
  // of 3 pixels takes 9 bytes, not 12.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  // A null pointer makes glTexImage2D reserve the level without filling it, as the recorded call
  // did.
  const void* pixels = s.hasPixels ? op.pixels.data() : nullptr;
  if (s.kind == OpKind::TexImage)
    glTexImage2D(GL_TEXTURE_2D, s.level, s.internalFormat, s.width, s.height, 0, s.format, s.type, pixels);
  else if (s.kind == OpKind::TexSubImage)
    glTexSubImage2D(GL_TEXTURE_2D, s.level, s.x, s.y, s.width, s.height, s.format, s.type, pixels);
  else if (s.kind == OpKind::TexParameter)
    glTexParameteri(GL_TEXTURE_2D, s.parameter, s.value);
}

// Works by exclusion, so a new OpKind counts as a texture op in ReplayFrame and NameTextures until
// it is named here.
bool IsTextureOp(OpKind kind) {
  return kind != OpKind::Clear && kind != OpKind::Draw;
}

} // namespace

size_t Frame::Draws() const {
  return static_cast<size_t>(
      std::count_if(ops.begin(), ops.end(), [](const Op& op) { return op.state.kind == OpKind::Draw; }));
}

// Answers for the active texture unit, so Draw selects a unit before calling it.
GLuint Recorder::BoundTexture(GLenum target) {
  GLint bound = 0;
  glGetIntegerv(target == GL_TEXTURE_2D ? GL_TEXTURE_BINDING_2D : GL_TEXTURE_BINDING_RECTANGLE, &bound);
  return static_cast<GLuint>(bound);
}

bool Recorder::ReadTargetState(OpState& state) {
  GLint framebuffer = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  glGetIntegerv(GL_VIEWPORT, state.viewport.data());
  state.scissor = glIsEnabled(GL_SCISSOR_TEST);
  // With the test off the box stays all zeros, so that ReplayFrame finds two unscissored ops equal
  // whatever box GL held.
  if (state.scissor)
    glGetIntegerv(GL_SCISSOR_BOX, state.scissorBox.data());
  // Framebuffer 0 is the window's own; for any other the callers drop the op.
  if (framebuffer == 0)
    return true;
  ++m_trace.unsupported;
  return false;
}

// Copies the vertices out of the client arrays at once, since the program may overwrite them after
// the call. A primitive, index type or framebuffer that cannot be replayed drops the draw and
// counts once. The later checks count but still record it, so one draw can add several to
// unsupported.
void Recorder::Draw(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  Op op;
  OpState& s = op.state;
  s.kind = OpKind::Draw;
  if (mode != GL_TRIANGLES || (type != GL_UNSIGNED_SHORT && type != GL_UNSIGNED_INT)) {
    ++m_trace.unsupported;
    return;
  }
  if (!ReadTargetState(s))
    return;
  for (GLenum capability : c_OffCapabilities)
    if (glIsEnabled(capability))
      ++m_trace.unsupported;
  // The highest index decides how many vertices are copied: 0, 1, 2, 2, 1, 3 gives top 3 and four
  // vertices. Copying from vertex 0 lets the indices be stored unchanged.
  GLuint top = 0;
  op.indices.reserve(static_cast<size_t>(count));
  for (GLsizei i = 0; i < count; ++i) {
    const GLuint index = type == GL_UNSIGNED_SHORT ? static_cast<const GLushort*>(indices)[i]
                                                   : static_cast<const GLuint*>(indices)[i];
    op.indices.push_back(index);
    top = std::max(top, index);
  }
  // As top starts at 0, an empty draw would ask for one vertex without this test.
  op.vertices.resize(count ? top + 1 : 0);
  ReadPosition(op.vertices);
  s.colors = glIsEnabled(GL_COLOR_ARRAY);
  if (s.colors)
    ReadArray(GL_COLOR_ARRAY_POINTER, GL_COLOR_ARRAY_STRIDE, op.vertices, &Vertex::rgba);
  glGetFloatv(GL_CURRENT_COLOR, s.color.data());
  // Texture enables and bindings follow the active unit, coordinate arrays the client active unit.
  // The loop moves both, so they are saved here and put back after it, or the program's next calls
  // would reach the wrong unit.
  GLint activeUnit = GL_TEXTURE0, clientUnit = GL_TEXTURE0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
  glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &clientUnit);
  for (int unit = 0; unit < 2; ++unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glClientActiveTexture(GL_TEXTURE0 + unit);
    if (glIsEnabled(GL_TEXTURE_RECTANGLE))
      ++m_trace.unsupported;
    // A skipped unit keeps texture 0, which the replay treats as off.
    if (!glIsEnabled(GL_TEXTURE_2D))
      continue;
    if (!glIsEnabled(GL_TEXTURE_COORD_ARRAY)) {
      ++m_trace.unsupported;
      continue;
    }
    TextureUnit& u = s.units[unit];
    u.texture = BoundTexture(GL_TEXTURE_2D);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &u.envMode);
    // The replay sets GL_MODULATE whatever was recorded. When textures come from the trace, one
    // missing from m_uploaded would have no pixels there.
    if (u.envMode != GL_MODULATE || (m_texturesFromTrace && !m_uploaded.count(u.texture)))
      ++m_trace.unsupported;
    ReadArray(GL_TEXTURE_COORD_ARRAY_POINTER, GL_TEXTURE_COORD_ARRAY_STRIDE, op.vertices,
              unit == 0 ? &Vertex::uv0 : &Vertex::uv1);
  }
  glActiveTexture(static_cast<GLenum>(activeUnit));
  glClientActiveTexture(static_cast<GLenum>(clientUnit));
  s.blend = glIsEnabled(GL_BLEND);
  glGetIntegerv(GL_BLEND_SRC, &s.blendSource);
  glGetIntegerv(GL_BLEND_DST, &s.blendDestination);
  glGetIntegerv(GL_SHADE_MODEL, &s.shadeModel);
  s.dither = glIsEnabled(GL_DITHER);
  glGetFloatv(GL_PROJECTION_MATRIX, s.projection.data());
  glGetFloatv(GL_MODELVIEW_MATRIX, s.modelView.data());
  m_current.ops.push_back(std::move(op));
}

void Recorder::Clear(GLbitfield mask) {
  Op op;
  op.state.kind = OpKind::Clear;
  if (!ReadTargetState(op.state))
    return;
  op.state.clearMask = mask;
  glGetFloatv(GL_COLOR_CLEAR_VALUE, op.state.clearColor.data());
  m_current.ops.push_back(std::move(op));
}

// Applies the program's unpack settings once, so that the stored rows need none. It fails for
// unknown formats, negative sizes and a bound unpack buffer, where pixels is an offset and not an
// address; ReadUpload does the counting. Null pixels succeed with hasPixels false.
bool Recorder::ReadTexturePixels(GLsizei width, GLsizei height, GLenum format, GLenum type,
                                 const void* pixels, Op& op) {
  const size_t pixelBytes = PixelBytes(format, type);
  GLint unpackBuffer = 0;
  glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer);
  if (pixelBytes == 0 || unpackBuffer != 0 || width < 0 || height < 0)
    return false;
  op.state.hasPixels = pixels != nullptr;
  if (!pixels)
    return true;
  GLint alignment = 4, rowLength = 0, skipRows = 0, skipPixels = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
  glGetIntegerv(GL_UNPACK_SKIP_ROWS, &skipRows);
  glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &skipPixels);
  const size_t row = static_cast<size_t>(width) * pixelBytes;
  const size_t align = static_cast<size_t>(std::max(alignment, 1));
  // Rounds the source row up to the alignment: three RGB pixels at alignment 4 give (9 + 3) / 4 *
  // 4 = 12, while row is 9. A row length above 0 replaces the width, for a picture cut out of a
  // wider one.
  const size_t stride =
      (static_cast<size_t>(rowLength > 0 ? rowLength : width) * pixelBytes + align - 1) / align * align;
  // With that stride of 12, skipping 1 row and 2 RGB pixels starts 12 + 6 = 18 bytes in.
  const auto* first = static_cast<const uint8_t*>(pixels) + static_cast<size_t>(skipRows) * stride +
                      static_cast<size_t>(skipPixels) * pixelBytes;
  op.pixels.resize(row * static_cast<size_t>(height));
  for (size_t y = 0; y < static_cast<size_t>(height); ++y)
    std::memcpy(op.pixels.data() + y * row, first + y * stride, row);
  return true;
}

bool Recorder::ReadUpload(OpKind kind, GLenum target, GLint level, GLsizei width, GLsizei height,
                          GLenum format, GLenum type, const void* pixels, Op& op) {
  if (target != GL_TEXTURE_2D || !ReadTexturePixels(width, height, format, type, pixels, op)) {
    ++m_trace.unsupported;
    return false;
  }
  OpState& s = op.state;
  s.kind = kind;
  s.texture = BoundTexture(target);
  s.level = level;
  s.width = width;
  s.height = height;
  s.format = format;
  s.type = type;
  return true;
}

void Recorder::TexImage(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                        GLenum format, GLenum type, const void* pixels) {
  if (!m_texturesFromTrace)
    return;
  Op op;
  if (!ReadUpload(OpKind::TexImage, target, level, width, height, format, type, pixels, op))
    return;
  op.state.internalFormat = internalFormat;
  // Only a successfully read upload enters the set that Draw checks.
  m_uploaded.insert(op.state.texture);
  m_current.ops.push_back(std::move(op));
}

void Recorder::TexSubImage(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                           GLenum format, GLenum type, const void* pixels) {
  if (!m_texturesFromTrace)
    return;
  Op op;
  // Null is refused here because ReadUpload would accept it as an allocation, which a partial
  // upload cannot be.
  if (!pixels) {
    ++m_trace.unsupported;
    return;
  }
  if (!ReadUpload(OpKind::TexSubImage, target, level, width, height, format, type, pixels, op))
    return;
  op.state.x = x;
  op.state.y = y;
  m_current.ops.push_back(std::move(op));
}

void Recorder::TexParameter(GLenum target, GLenum parameter, GLint value) {
  if (!m_texturesFromTrace)
    return;
  if (target != GL_TEXTURE_2D) {
    ++m_trace.unsupported;
    return;
  }
  Op op;
  op.state.kind = OpKind::TexParameter;
  // Storing the bound name lets the replay bind the texture itself, as bind calls are not
  // recorded.
  op.state.texture = BoundTexture(target);
  op.state.parameter = parameter;
  op.state.value = value;
  m_current.ops.push_back(std::move(op));
}

void Recorder::DeleteTextures(GLsizei count, const GLuint* textures) {
  if (!m_texturesFromTrace)
    return;
  for (GLsizei i = 0; i < count; ++i) {
    // Erasing fails for names never uploaded and for repeats in the list, so neither yields an op.
    // A later draw with a reused name then needs a new upload.
    if (!m_uploaded.erase(textures[i]))
      continue;
    Op op;
    op.state.kind = OpKind::DeleteTexture;
    op.state.texture = textures[i];
    m_current.ops.push_back(std::move(op));
  }
}

// Starts a new Frame explicitly, since moving a Frame leaves its pixelsRead flag set. A swap
// without ops still adds a frame.
void Recorder::Swap() {
  m_trace.frames.push_back(std::move(m_current));
  m_current = Frame();
}

// Takes the unsupported count along and restarts it at 0. The unfinished frame and m_uploaded
// stay, so recording can go on across the call.
Trace Recorder::TakeTrace() {
  Trace taken = std::move(m_trace);
  m_trace = Trace();
  return taken;
}

void ReplayFrame(const Frame& frame) {
  glEnableClientState(GL_VERTEX_ARRAY);
  // Both point into frame.ops: target at the last clear or draw, for viewport and scissor,
  // previous at the last draw, for everything else compared. Null forces the state to be set.
  const OpState* previous = nullptr;
  const OpState* target = nullptr;
  for (const Op& op : frame.ops) {
    const OpState& s = op.state;
    if (IsTextureOp(s.kind)) {
      ApplyTextureOp(op);
      // The op changed the active unit and its binding, so the next draw sets its state afresh.
      // Viewport and scissor are untouched, and target stays.
      previous = nullptr;
      continue;
    }
    if (!target || target->viewport != s.viewport)
      glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
    if (!target || target->scissor != s.scissor || target->scissorBox != s.scissorBox) {
      if (s.scissor) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(s.scissorBox[0], s.scissorBox[1], s.scissorBox[2], s.scissorBox[3]);
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
    }
    target = &s;
    if (s.kind == OpKind::Clear) {
      glClearColor(s.clearColor[0], s.clearColor[1], s.clearColor[2], s.clearColor[3]);
      glClear(s.clearMask);
      continue;
    }
    if (!previous || previous->projection != s.projection) {
      glMatrixMode(GL_PROJECTION);
      glLoadMatrixf(s.projection.data());
    }
    if (!previous || previous->modelView != s.modelView) {
      glMatrixMode(GL_MODELVIEW);
      glLoadMatrixf(s.modelView.data());
    }
    if (!previous || previous->blend != s.blend || previous->blendSource != s.blendSource ||
        previous->blendDestination != s.blendDestination) {
      s.blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
      glBlendFunc(static_cast<GLenum>(s.blendSource), static_cast<GLenum>(s.blendDestination));
    }
    if (!previous || previous->shadeModel != s.shadeModel)
      glShadeModel(static_cast<GLenum>(s.shadeModel));
    if (!previous || previous->dither != s.dither)
      s.dither ? glEnable(GL_DITHER) : glDisable(GL_DITHER);
    // Each op owns its vertices, so the pointers are set for every draw without comparison.
    const Vertex* base = op.vertices.data();
    glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &base->x);
    if (s.colors) {
      glEnableClientState(GL_COLOR_ARRAY);
      glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), base->rgba);
    } else {
      glDisableClientState(GL_COLOR_ARRAY);
      glColor4fv(s.color.data());
    }
    for (int unit = 0; unit < 2; ++unit) {
      const GLuint texture = s.units[unit].texture;
      const GLuint before = previous ? previous->units[unit].texture : ~0u;
      glClientActiveTexture(GL_TEXTURE0 + unit);
      if (texture) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), unit == 0 ? base->uv0 : base->uv1);
      } else {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      }
      if (texture == before)
        continue;
      glActiveTexture(GL_TEXTURE0 + unit);
      if (texture) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      } else {
        glDisable(GL_TEXTURE_2D);
      }
    }
    glActiveTexture(GL_TEXTURE0);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(op.indices.size()), GL_UNSIGNED_INT, op.indices.data());
    previous = &s;
  }
}

// The attribute stacks do not save matrix contents, so both matrices are pushed separately. They
// are popped first, because glPopAttrib restores the matrix mode that the pops change. Texture
// uploads and deletions in the frame are not undone.
void ReplayFrameKeepingState(const Frame& frame) {
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  ReplayFrame(frame);
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glPopClientAttrib();
  glPopAttrib();
}

// Rewrites the names in place, with live mapping each recorded name to its current new one. A
// second run would take the new names for recorded ones.
void NameTextures(Trace& trace) {
  std::map<GLuint, GLuint> live;
  for (Frame& frame : trace.frames) {
    for (Op& op : frame.ops) {
      OpState& s = op.state;
      if (s.kind == OpKind::Draw) {
        for (TextureUnit& unit : s.units) {
          // A texture not live at this point becomes 0, which turns the unit off in the replay.
          const auto found = live.find(unit.texture);
          unit.texture = found == live.end() ? 0 : found->second;
        }
        continue;
      }
      if (!IsTextureOp(s.kind))
        continue;
      auto found = live.find(s.texture);
      if (s.kind == OpKind::DeleteTexture) {
        s.texture = found == live.end() ? 0 : found->second;
        // Forgetting the pair makes a later upload under the same recorded name generate a fresh
        // one.
        if (found != live.end())
          live.erase(found);
        continue;
      }
      if (found == live.end()) {
        GLuint name = 0;
        glGenTextures(1, &name);
        found = live.emplace(s.texture, name).first;
      }
      s.texture = found->second;
    }
  }
}

namespace {

// There is no terminating zero, so sizeof gives exactly the 8 bytes written and compared.
const char c_Magic[8] = {'M', 'W', 'G', 'L', 'T', 'R', 'C', '1'};

// Once ok is false, Put and Get do nothing more, so callers can run a series of them and test
// once.
struct File {
  std::unique_ptr<FILE, int (*)(FILE*)> file;
  bool ok = true;

  File(const std::string& path, const char* mode) : file(std::fopen(path.c_str(), mode), &std::fclose) {
    ok = file != nullptr;
  }
  void Put(const void* data, size_t bytes) {
    // Zero bytes are handled apart, as an empty vector may have a null data pointer.
    ok = ok && (bytes == 0 || std::fwrite(data, 1, bytes, file.get()) == bytes);
  }
  void Get(void* data, size_t bytes) {
    ok = ok && (bytes == 0 || std::fread(data, 1, bytes, file.get()) == bytes);
  }
  // Writes the value's memory as it is, so T must be trivially copyable.
  template <class T> void PutValue(const T& value) { Put(&value, sizeof value); }
  template <class T> T GetValue() {
    T value{};
    Get(&value, sizeof value);
    return value;
  }
  template <class T> void PutVector(const std::vector<T>& values) {
    PutValue<uint64_t>(values.size());
    Put(values.data(), values.size() * sizeof(T));
  }
  template <class T> void GetVector(std::vector<T>& values) {
    const uint64_t size = GetValue<uint64_t>();
    // A count beyond what a trace can hold is a damaged file.
    ok = ok && size < (uint64_t(1) << 32);
    if (!ok)
      return;
    values.resize(static_cast<size_t>(size));
    Get(values.data(), values.size() * sizeof(T));
  }
};

} // namespace

// The order of fields must match ReadTrace step by step. The two struct sizes let the reader
// refuse a file whose layout differs in size.
bool WriteTrace(const std::string& path, const Trace& trace) {
  File out(path, "wb");
  out.Put(c_Magic, sizeof c_Magic);
  out.PutValue<uint32_t>(sizeof(OpState));
  out.PutValue<uint32_t>(sizeof(Vertex));
  out.PutValue<uint32_t>(trace.unsupported);
  out.PutValue<uint64_t>(trace.frames.size());
  for (const Frame& frame : trace.frames) {
    out.PutValue<uint8_t>(frame.pixelsRead);
    out.PutValue<uint64_t>(frame.ops.size());
    for (const Op& op : frame.ops) {
      out.PutValue(op.state);
      out.PutVector(op.vertices);
      out.PutVector(op.indices);
      out.PutVector(op.pixels);
    }
  }
  // Writes are buffered, so a full disk may show only here; the result of the later fclose is not
  // looked at.
  if (out.file && std::fflush(out.file.get()) != 0)
    out.ok = false;
  return out.ok;
}

// A bad header leaves the caller's trace untouched. A failure after that returns false with the
// frames read so far, the last perhaps incomplete.
bool ReadTrace(const std::string& path, Trace& trace) {
  File in(path, "rb");
  char magic[sizeof c_Magic] = {};
  in.Get(magic, sizeof magic);
  if (!in.ok || std::memcmp(magic, c_Magic, sizeof magic) != 0 ||
      in.GetValue<uint32_t>() != sizeof(OpState) || in.GetValue<uint32_t>() != sizeof(Vertex))
    return false;
  trace = Trace();
  trace.unsupported = in.GetValue<uint32_t>();
  const uint64_t frames = in.GetValue<uint64_t>();
  // Testing ok in both loops ends a truncated file early, however large its counts are.
  for (uint64_t f = 0; in.ok && f < frames; ++f) {
    Frame frame;
    frame.pixelsRead = in.GetValue<uint8_t>() != 0;
    const uint64_t ops = in.GetValue<uint64_t>();
    for (uint64_t i = 0; in.ok && i < ops; ++i) {
      Op op;
      op.state = in.GetValue<OpState>();
      in.GetVector(op.vertices);
      in.GetVector(op.indices);
      in.GetVector(op.pixels);
      frame.ops.push_back(std::move(op));
    }
    trace.frames.push_back(std::move(frame));
  }
  return in.ok;
}

// Alignment 1 keeps the rows unpadded, matching the buffer's size. The pack alignment stays at 1
// and the read buffer at GL_BACK afterwards.
std::vector<uint8_t> ReadPixels(GLenum buffer, const std::array<GLint, 4>& rect, GLenum format) {
  const size_t channels = format == GL_RGB ? 3 : 4;
  std::vector<uint8_t> pixels(static_cast<size_t>(rect[2]) * static_cast<size_t>(rect[3]) * channels);
  glReadBuffer(buffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(rect[0], rect[1], rect[2], rect[3], format, GL_UNSIGNED_BYTE, pixels.data());
  glReadBuffer(GL_BACK);
  return pixels;
}

// Alpha is ignored, and a pixel counts once however many channels differ. With four RGBA pixels,
// one of them red 10 against 13, the result is 1 / 4 = 0.25; 10 against 12 would not count. Images
// that are empty or differ in size give 1, the worst result.
double DifferingShare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t channels) {
  if (a.size() != b.size() || a.empty() || channels < 3)
    return 1;
  size_t differing = 0;
  for (size_t i = 0; i + channels <= a.size(); i += channels)
    for (size_t c = 0; c < 3; ++c)
      if (std::abs(a[i + c] - b[i + c]) > 2) {
        ++differing;
        break;
      }
  return static_cast<double>(differing) / static_cast<double>(a.size() / channels);
}

} // namespace gltrace
