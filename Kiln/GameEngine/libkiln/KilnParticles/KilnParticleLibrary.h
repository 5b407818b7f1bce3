#pragma once
#include <memory>

#include "KilnParticles/KilnInterface.h"

namespace KilnParticles {

// The library object: the host's device, the shared vertex buffer and the
// CPU buffer that layers write their quads into.
class CKilnParticleLibrary : public IKilnParticleLibrary {
public:
  static const int kMaxQuads = 512;
  static const int kVertexBytes = 28;
  static const int kQuadBytes = 4 * kVertexBytes;

  // Problems that are logged once per library.
  enum EProblem { ProblemNoVertexBuffer = 1, ProblemDrawFailed = 2, ProblemTooManyParticles = 4 };

  CKilnParticleLibrary() = default;
  CKilnParticleLibrary(const CKilnParticleLibrary&) = delete;
  CKilnParticleLibrary& operator=(const CKilnParticleLibrary&) = delete;

  IKilnFile* LoadKilnFile(const char* path) override;
  IKilnFile* LoadKilnFile(IKilnFileIO* io) override;
  void Init(KilnGraphics::IDevice* device) override;
  void Done() override;
  int GetMaxRenderParticleQuads() override { return m_nMaxQuads; }
  virtual ~CKilnParticleLibrary();

  KilnGraphics::IDevice* GetGraphicsDevice() const { return m_pDevice; }
  KilnGraphics::IVertexBuffer2* GetVertexBuffer() const { return m_pVertexBuffer.get(); }
  int GetVertexBufferMaxQuads() const { return m_nMaxQuads; }
  unsigned char* GetQuadBuffer() const { return m_pQuadBuffer.get(); }
  int GetRingPosition() const { return m_nRingPosition; }
  void SetRingPosition(int vertex) { m_nRingPosition = vertex; }

  void LogProblemOnce(EProblem problem, const char* text);

private:
  KilnGraphics::IDevice* m_pDevice = nullptr;
  std::unique_ptr<KilnGraphics::IVertexBuffer2> m_pVertexBuffer;
  std::unique_ptr<unsigned char[]> m_pQuadBuffer;
  int m_nMaxQuads = kMaxQuads;
  int m_nRingPosition = 0;
  unsigned m_nLoggedProblems = 0;
};

// The interface version a host must be built for: 1.1.10.
const unsigned int KILN_SDK_VERSION = 0x1010A;

CKilnParticleLibrary* CreateParticleLibrary(unsigned int version);
void DestroyParticleLibrary(IKilnParticleLibrary* library);

} // namespace KilnParticles
