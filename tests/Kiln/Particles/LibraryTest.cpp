/*
 * Checks the particle library through its public interface, using recording or stub devices in
 * place of a renderer. The library tests follow one lifetime: create with a version number, Init
 * with a device, Done, then destroy, looking at which buffers exist after each step. The adaptor
 * test drives the default device methods, which wrap an older lock/unlock buffer so that newer
 * copy and draw calls reach it. The last test stacks two file adapters on one in-memory stream, so
 * all three share a read position.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "KilnParticles/KilnFileIO.h"
#include "KilnTestSupport.h"

using namespace kilntest;

namespace {

// Overrides no vertex buffer operation: the defaults answer.
class BareDevice : public IDevice {
public:
  int SetRenderState(unsigned, unsigned) override { return 0; }
  int SetBlendFunc(EBlend, EBlend) override { return 0; }
  int CreateIndexBuffer(IIndexBuffer**, unsigned, unsigned, unsigned) override { return 1; }
  int CreateTexture(ITexture**, CBitmap*, unsigned) override { return 1; }
  int CreateBitmap(CBitmap**, unsigned char*, unsigned, unsigned, unsigned) override { return 1; }
  int SetWorldMatrix(float[3][4]) override { return 0; }
  int SetTexture(unsigned, ITexture*) override { return 0; }
  bool IsRGBA() const override { return true; }
};

// An older lock/unlock buffer over plain memory.
class OldBuffer : public IVertexBuffer {
public:
  explicit OldBuffer(int* destroyed) : m_pDestroyed(destroyed), bytes(64) {}
  // The counter lives in the device, so it can still be read once the buffer is gone.
  ~OldBuffer() override { ++*m_pDestroyed; }
  int Lock() override { return lockResult; }
  void* GetLockedMemory() override { return bytes.data(); }
  // A value unlike the successful lock's 0, so a caller's result shows which of the two calls it
  // came from.
  int Unlock() override { return 7; }
  int* m_pDestroyed;
  int lockResult = 0;
  std::vector<unsigned char> bytes;
};

class OldDevice : public BareDevice {
public:
  // The caller takes ownership through out; created is only a second pointer for inspection and
  // dangles once the buffer is deleted.
  int CreateVertexBuffer(IVertexBuffer** out, unsigned, unsigned, unsigned, unsigned) override {
    *out = created = new OldBuffer(&destroyed);
    return 0;
  }
  int RenderQuads(IVertexBuffer* buffer, unsigned first, unsigned count, unsigned) override {
    drawnFrom = buffer;
    // Packs both arguments into one number: first 2 and count 3 give 2003. This is unambiguous
    // while count stays below 1000.
    drawn = first * 1000 + count;
    return 0;
  }
  OldBuffer* created = nullptr;
  IVertexBuffer* drawnFrom = nullptr;
  unsigned drawn = 0;
  int destroyed = 0;
};

} // namespace

TEST(KilnLibrary, OnlyTheMatchingInterfaceVersionIsAccepted) {
  CKilnParticleLibrary* library = CreateParticleLibrary(0x1010A);
  ASSERT_NE(nullptr, library);
  EXPECT_EQ(nullptr, library->GetGraphicsDevice());
  EXPECT_EQ(nullptr, library->GetVertexBuffer());
  EXPECT_EQ(512, library->GetMaxRenderParticleQuads());
  DestroyParticleLibrary(library);
  DestroyParticleLibrary(nullptr);
  try {
    // One above the accepted number: the last byte 0x0B reads as 11 in the message, where 0x0A
    // reads as 10.
    CreateParticleLibrary(0x1010B);
    ADD_FAILURE() << "no exception";
  } catch (const CKilnException& e) {
    EXPECT_STREQ("Incompatible Kiln.dll and SDK version (DLL = 1.1.11, SDK = 1.1.10)",
                 e.GetExceptionMessage());
    CKilnException copy(e);
    EXPECT_STREQ(e.GetExceptionMessage(), copy.GetExceptionMessage());
  }
  // A default exception carries a null message, not an empty string.
  EXPECT_EQ(nullptr, CKilnException().GetExceptionMessage());
}

TEST(KilnLibrary, InitAsksForOneParticleBufferAndDoneFreesIt) {
  RecordingDevice device;
  CKilnParticleLibrary* library = CreateParticleLibrary(KILN_SDK_VERSION);
  library->Init(&device);
  ASSERT_EQ(1u, device.bufferRequests.size());
  // Four vertices for each of the 512 quads: 512 * 4 = 2048.
  EXPECT_EQ(2048u, device.bufferRequests[0].count);
  EXPECT_EQ(28u, device.bufferRequests[0].stride);
  EXPECT_EQ(0x1000Du, device.bufferRequests[0].format);
  EXPECT_EQ(0u, device.bufferRequests[0].flags);
  EXPECT_EQ(&device, library->GetGraphicsDevice());
  EXPECT_NE(nullptr, library->GetQuadBuffer());
  EXPECT_EQ(512, library->GetMaxRenderParticleQuads());
  library->Done();
  // A second Done must be harmless; it releases the buffers but keeps the device pointer.
  library->Done();
  EXPECT_EQ(nullptr, library->GetVertexBuffer());
  EXPECT_EQ(nullptr, library->GetQuadBuffer());
  EXPECT_EQ(&device, library->GetGraphicsDevice());
  DestroyParticleLibrary(library);
}

TEST(KilnLibrary, InitAgainReplacesTheBuffersAndRefusesANullDevice) {
  RecordingDevice device;
  CKilnParticleLibrary* library = CreateParticleLibrary(KILN_SDK_VERSION);
  library->Init(&device);
  // Any non-zero position will do, so that the reset by the second Init is visible.
  library->SetRingPosition(40);
  library->Init(&device);
  ASSERT_EQ(2u, device.bufferRequests.size());
  EXPECT_EQ(0, library->GetRingPosition()); // the new buffer is written from its start
  EXPECT_EQ(1, device.buffersDestroyed);
  EXPECT_EQ(device.buffers[1], library->GetVertexBuffer());

  // A null device changes nothing.
  unsigned char* quads = library->GetQuadBuffer();
  try {
    library->Init(nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const CKilnException& e) {
    EXPECT_STREQ("Kiln library needs a graphics device", e.GetExceptionMessage());
  }
  EXPECT_EQ(&device, library->GetGraphicsDevice());
  EXPECT_EQ(device.buffers[1], library->GetVertexBuffer());
  EXPECT_EQ(quads, library->GetQuadBuffer());
  EXPECT_EQ(2u, device.bufferRequests.size());
  library->Done();
  // One buffer went when the second Init replaced it, the other in Done.
  EXPECT_EQ(2, device.buffersDestroyed);
  DestroyParticleLibrary(library);

  // The same refusal on a library that was never ready.
  library = CreateParticleLibrary(KILN_SDK_VERSION);
  EXPECT_THROW(library->Init(nullptr), CKilnException);
  EXPECT_EQ(nullptr, library->GetGraphicsDevice());
  EXPECT_EQ(nullptr, library->GetQuadBuffer());
  DestroyParticleLibrary(library);
}

TEST(KilnLibrary, DeviceDefaultsAdaptOlderVertexBuffers) {
  BareDevice bare;
  // A recognisable non-null address that is never dereferenced: it shows that the failing default
  // leaves the output pointer alone.
  IVertexBuffer2* untouched = reinterpret_cast<IVertexBuffer2*>(&bare);
  EXPECT_EQ(1, bare.CreateVertexBuffer2(&untouched, 4, 28, 0x1000D, 0));
  EXPECT_EQ(reinterpret_cast<IVertexBuffer2*>(&bare), untouched);
  EXPECT_EQ(1, bare.RenderQuads(nullptr, 0, 1, 0));

  OldDevice device;
  IVertexBuffer2* buffer = nullptr;
  ASSERT_EQ(0, device.CreateVertexBuffer2(&buffer, 4, 28, 0x1000D, 0));
  auto* adaptor = dynamic_cast<CVertexBuffer2Adaptor*>(buffer);
  ASSERT_NE(nullptr, adaptor);
  EXPECT_EQ(device.created, adaptor->GetBuffer());
  unsigned char bytes[4] = {1, 2, 3, 4};
  EXPECT_EQ(7, buffer->CopyBufferSubData(bytes, 10, 4, 1)); // the unlock's result
  // The copy starts at offset 10, so source bytes 1, 2, 3, 4 land at 10 to 13 and index 12 holds
  // 3.
  EXPECT_EQ(3, device.created->bytes[12]);
  device.created->lockResult = 5;
  // A failed lock ends the copy with the lock's own result, not the unlock's 7.
  EXPECT_EQ(5, buffer->CopyBufferSubData(bytes, 0, 4, 0));
  EXPECT_EQ(0, device.RenderQuads2(buffer, 2, 3, 0));
  // The old device must receive the buffer it created, not the adaptor around it.
  EXPECT_EQ(device.created, device.drawnFrom);
  EXPECT_EQ(2003u, device.drawn);
  // The adaptor owns the wrapped buffer, so deleting it destroys both.
  delete buffer;
  EXPECT_EQ(1, device.destroyed);
}

TEST(KilnLibrary, FileAdaptersForwardToTheirStreams) {
  MemoryIO io("0123456789");
  CKilnFileIO file(&io);
  char chunk[4] = {};
  EXPECT_EQ(3, file.Read(chunk, 3));
  EXPECT_EQ(10, file.GetSize());
  EXPECT_EQ(3, file.Tell());
  CBitmapFile bitmapFile(&file);
  EXPECT_EQ(0, bitmapFile.Write(chunk, 3));
  // Origin 2 counts from the end: 10 - 2 = 8, so asking for four bytes yields only the last two,
  // "89".
  bitmapFile.Seek(-2, 2);
  EXPECT_EQ(2, bitmapFile.Read(chunk, 4));
  EXPECT_EQ(0, std::memcmp(chunk, "89", 2));
}
