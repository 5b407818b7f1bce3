/*
 * A test describes an effect as a kilnmake model, often starting from OneLayer; Rig serializes it,
 * loads the bytes through the engine's own loader and keeps the results alive. The engine draws
 * into RecordingDevice, which copies the vertices out of the buffer at each draw, because later
 * draws may overwrite the same bytes. Buffers and textures hold pointers to counters and switches
 * in the device, so the device must outlive them. Tests set those switches to make calls fail and
 * read the recorded lists afterwards.
 */
#pragma once
// Shared helpers of the particle engine tests: a device that records what
// the engine asks of it, in-memory loading and small effect fixtures.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../../../tools/kilnmake/KilnModel.h"
#include "BitmapIO.h"
#include "KilnParticles/KilnException.h"
#include "KilnParticles/KilnFile.h"
#include "KilnParticles/KilnGraphics.h"
#include "KilnParticles/KilnParticleEmitter.h"
#include "KilnParticles/KilnParticleLayer.h"
#include "KilnParticles/KilnParticleLibrary.h"
#include "KilnParticles/KilnParticleShape.h"
#include "Support/KilnDoubles.h"

namespace kilntest {

using namespace KilnParticles;
using namespace KilnParticles::KilnGraphics;

// Mirrors the bytes the engine writes, since whole quads are copied from the buffer into this
// type; the order of the fields matters as much as their sizes.
struct Vertex {
  float x, y, z, w;
  uint32_t color;
  float u, v;
};
// Four position floats, a packed colour and two texture coordinates: 16 + 4 + 8. A quad of four
// vertices is therefore 112 bytes.
static_assert(sizeof(Vertex) == 28, "the particle vertex is 28 bytes");

class RecordingTexture : public ITexture {
public:
  // The counter belongs to the device, so the count can still be read after the texture is gone.
  RecordingTexture(int* invalidations, int width) : m_nWidth(width), m_pInvalidations(invalidations) {}
  int Invalidate() override {
    ++*m_pInvalidations;
    return 0;
  }
  int m_nWidth;

private:
  int* m_pInvalidations;
};

// A vertex buffer that keeps its bytes, so drawn quads can be read back.
class RecordingBuffer : public IVertexBuffer2 {
public:
  // failCopy is kept as a pointer and read at each copy, so a test can switch failures on after
  // the engine has made its buffer.
  RecordingBuffer(unsigned bytes, int* failCopy, int* destroyed)
      : m_Bytes(bytes), m_pFailCopy(failCopy), m_pDestroyed(destroyed) {}
  ~RecordingBuffer() override { ++*m_pDestroyed; }
  int CopyBufferSubData(void* source, unsigned offset, unsigned size, int discard) override {
    // Recorded before the checks, so refused copies are listed too. The discard flag is only
    // noted: the old bytes stay in place.
    copies.push_back({offset, size, discard});
    if (*m_pFailCopy)
      return 1;
    // A copy must end within the buffer: with 112 bytes, 112 at offset 0 fit, while 112 at offset
    // 28 would end at 140 and return 2.
    if (offset + size > m_Bytes.size())
      return 2;
    std::memcpy(m_Bytes.data() + offset, source, size);
    return 0;
  }
  struct Copy {
    unsigned offset, size;
    int discard;
  };
  std::vector<Copy> copies;
  std::vector<unsigned char> m_Bytes;

private:
  int* m_pFailCopy;
  int* m_pDestroyed;
};

// Overrides only the calls the tests look at and leaves the others to NullDevice. Calls that
// succeed return 0.
class RecordingDevice : public NullDevice {
public:
  struct BufferRequest {
    unsigned count, stride, format, flags;
  };
  struct Draw {
    unsigned firstQuad, quadCount;
    ITexture* texture;
    std::vector<Vertex> vertices;
  };

  int SetRenderState(unsigned state, unsigned value) override {
    renderStates.push_back({state, value});
    return 0;
  }
  int SetBlendFunc(EBlend source, EBlend destination) override {
    blends.push_back({source, destination});
    return 0;
  }
  int CreateVertexBuffer2(IVertexBuffer2** out, unsigned count, unsigned stride, unsigned format,
                          unsigned flags) override {
    bufferRequests.push_back({count, stride, format, flags});
    // The request is already recorded, but the caller's pointer is left untouched.
    if (giveNoBuffer)
      return 1;
    auto* buffer = new RecordingBuffer(count * stride, &failCopy, &buffersDestroyed);
    buffers.push_back(buffer);
    *out = buffer;
    return 0;
  }
  // Index buffers are refused without setting the pointer or recording the request.
  int CreateIndexBuffer(IIndexBuffer**, unsigned, unsigned, unsigned) override { return 1; }
  // The texture keeps the bitmap's width, by which a test can tell which picture a draw used.
  int CreateTexture(ITexture** out, CBitmap* bitmap, unsigned) override {
    *out = new RecordingTexture(&invalidations, static_cast<int>(bitmap->m_nWidth));
    ++texturesCreated;
    return 0;
  }
  int CreateBitmap(CBitmap** out, unsigned char* pixels, unsigned width, unsigned height,
                   unsigned format) override {
    ++bitmapsCreated;
    return NullDevice::CreateBitmap(out, pixels, width, height, format);
  }
  // Flattened row by row, so the translation column lands at indices 3, 7 and 11.
  int SetWorldMatrix(float m[3][4]) override {
    std::vector<float> values;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c)
        values.push_back(m[r][c]);
    worldMatrices.push_back(values);
    return 0;
  }
  int SetTexture(unsigned stage, ITexture* texture) override {
    textureStages.push_back(stage);
    // Remembered as the texture of the draws that follow.
    currentTexture = texture;
    return 0;
  }
  int RenderQuads2(IVertexBuffer2* buffer, unsigned firstQuad, unsigned quadCount, unsigned) override {
    Draw draw{firstQuad, quadCount, currentTexture, {}};
    // Valid only for buffers made by this device.
    auto* recording = static_cast<RecordingBuffer*>(buffer);
    draw.vertices.resize(quadCount * 4);
    // Quads are counted from the start of the buffer: quad 88 begins at byte 88 × 4 × 28 = 9856.
    size_t offset = static_cast<size_t>(firstQuad) * 4 * sizeof(Vertex);
    // A range beyond the buffer is not read; the draw is still recorded, with its vertices left at
    // zero.
    if (offset + draw.vertices.size() * sizeof(Vertex) <= recording->m_Bytes.size())
      std::memcpy(draw.vertices.data(), recording->m_Bytes.data() + offset,
                  draw.vertices.size() * sizeof(Vertex));
    draws.push_back(draw);
    // A failed draw has been recorded by now, so it counts in draws and in DrawnQuads.
    return failDraw ? 1 : 0;
  }
  bool IsRGBA() const override { return rgba; }

  // The particle vertex buffer is the first one asked for.
  RecordingBuffer* ParticleBuffer() const { return buffers.empty() ? nullptr : buffers[0]; }
  size_t DrawnQuads() const {
    size_t total = 0;
    for (const Draw& draw : draws)
      total += draw.quadCount;
    return total;
  }

  bool rgba = true;
  bool giveNoBuffer = false;
  bool failDraw = false;
  int failCopy = 0;
  int invalidations = 0;
  int buffersDestroyed = 0;
  int texturesCreated = 0;
  int bitmapsCreated = 0;
  ITexture* currentTexture = nullptr;
  std::vector<std::pair<unsigned, unsigned>> renderStates;
  std::vector<std::pair<EBlend, EBlend>> blends;
  std::vector<BufferRequest> bufferRequests;
  std::vector<RecordingBuffer*> buffers; // owned by the engine; read only those not destroyed
  std::vector<unsigned> textureStages;
  std::vector<std::vector<float>> worldMatrices;
  std::vector<Draw> draws;
};

// A library with a recording device, torn down in the host's order.
struct Rig {
  Rig() {
    // The device member is complete before this body runs, so the library can be given its
    // address.
    library = CreateParticleLibrary(KILN_SDK_VERSION);
    library->Init(&device);
  }
  ~Rig() {
    // Emitters go first, then the files they were created from, then the library; the device, as a
    // member, is destroyed only after this body.
    emitters.clear();
    files.clear();
    library->Done();
    DestroyParticleLibrary(library);
  }
  // A copy would hold the same library pointer and destroy the library a second time.
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  CKilnFile* Load(const kilnmake::File& model) { return Load(kilnmake::Serialize(model)); }
  CKilnFile* Load(const std::string& bytes) {
    MemoryIO io(bytes);
    // The Rig owns the file and the caller gets a plain pointer, valid as long as the Rig. If
    // loading throws, nothing is added to the list.
    files.emplace_back(library->LoadKilnFile(&io));
    return static_cast<CKilnFile*>(files.back().get());
  }
  // Loads the model and returns a copy of its emitter "e".
  CKilnParticleEmitter* Emitter(const kilnmake::File& model) {
    CKilnFile* file = Load(model);
    file->CreateTextures();
    emitters.emplace_back(file->CreateEmitter("e"));
    return static_cast<CKilnParticleEmitter*>(emitters.back().get());
  }

  RecordingDevice device;
  CKilnParticleLibrary* library;
  std::vector<std::unique_ptr<IKilnFile>> files;
  std::vector<std::unique_ptr<IKilnParticleEmitter>> emitters;
};

// A file with one emitter "e" and one layer built by the caller's edits.
inline kilnmake::File OneLayer(void (*edit)(kilnmake::Emitter&, kilnmake::Layer&) = nullptr) {
  kilnmake::File file;
  kilnmake::Emitter emitter;
  emitter.name = "e";
  kilnmake::Layer layer;
  // Runs before the layer is added, so the edit must use its second argument; the emitter's own
  // layer list is still empty. Being a plain function pointer, it accepts only lambdas without
  // captures.
  if (edit)
    edit(emitter, layer);
  emitter.layers.push_back(layer);
  file.emitters.push_back(emitter);
  return file;
}

// A PNG of the given size in one colour.
inline std::string Png(int width, int height, uint32_t rgba = 0xFF8040FFu) {
  CBitmapIO image;
  image.m_Width = width;
  image.m_Height = height;
  image.m_pImage = new unsigned char[static_cast<size_t>(width) * height * 4];
  for (int i = 0; i < width * height; ++i) {
    // The highest byte is red and the lowest alpha: the default gives FF, 80, 40, FF.
    image.m_pImage[4 * i] = static_cast<unsigned char>(rgba >> 24);
    image.m_pImage[4 * i + 1] = static_cast<unsigned char>(rgba >> 16);
    image.m_pImage[4 * i + 2] = static_cast<unsigned char>(rgba >> 8);
    image.m_pImage[4 * i + 3] = static_cast<unsigned char>(rgba);
  }
  unsigned char* data = nullptr;
  long size = 0;
  // A failed save gives an empty string, not a test failure.
  if (!image.SavePNG(data, size, true, 0))
    return std::string();
  std::string bytes(reinterpret_cast<char*>(data), static_cast<size_t>(size));
  // The saved bytes are the caller's to release, with free and not delete; the string above has
  // its own copy.
  std::free(data);
  return bytes;
}

// Loads the bytes in an engine of their own and turns the outcome into text: the exception's
// message, "(no message)" if it has none, or "loaded". Other exception types pass through to the
// test.
inline std::string ErrorOf(const std::string& bytes) {
  Rig engine;
  try {
    engine.Load(bytes);
  } catch (const CKilnException& e) {
    return e.GetExceptionMessage() ? e.GetExceptionMessage() : "(no message)";
  }
  return "loaded";
}

} // namespace kilntest
