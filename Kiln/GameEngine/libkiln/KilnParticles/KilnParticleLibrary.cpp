/*
 * Creates and destroys the library object, sets up the buffers that drawing shares, and loads
 * effect files from a path or a host stream. Both loaders run CKilnFile::Serialize through a
 * CKilnReader, then compare the stream position with the size, so bytes left over after the last
 * record are refused as corruption. Until that check passes, a unique_ptr owns the new file, so a
 * throw on the way frees it.
 */
#include "KilnParticles/KilnParticleLibrary.h"

#include <memory>

#include "Engine/Archive.h"
#include "Engine/Exception.h"
#include "Engine/File.h"
#include "Engine/Log.h"
#include "KilnParticles/KilnException.h"
#include "KilnParticles/KilnFile.h"
#include "KilnParticles/KilnFileIO.h"
#include "KilnParticles/KilnReader.h"

namespace KilnParticles {

CKilnParticleLibrary* CreateParticleLibrary(unsigned int version) {
  // Only an exact match is accepted. The message unpacks the number by bytes: 0x1010A gives 1, 1
  // and 10.
  if (version != KILN_SDK_VERSION)
    throw CKilnException("Incompatible Kiln.dll and SDK version (DLL = %d.%d.%d, SDK = %d.%d.%d)",
                         static_cast<int>(version >> 16), static_cast<int>((version >> 8) & 0xFF),
                         static_cast<int>(version & 0xFF), 1, 1, 10);
  return new CKilnParticleLibrary;
}

void DestroyParticleLibrary(IKilnParticleLibrary* library) {
  delete static_cast<CKilnParticleLibrary*>(library);
}

CKilnParticleLibrary::~CKilnParticleLibrary() {
  Done();
}

void CKilnParticleLibrary::Init(KilnGraphics::IDevice* device) {
  if (!device)
    throw CKilnException("Kiln library needs a graphics device");
  // Lets Init run again, for example with another device: the old buffers go before new ones are
  // made.
  Done();
  m_pDevice = device;
  m_nRingPosition = 0;
  KilnGraphics::IVertexBuffer2* buffer = nullptr;
  device->CreateVertexBuffer2(&buffer, static_cast<unsigned>(m_nMaxQuads * 4), kVertexBytes,
                              KilnGraphics::VF_PARTICLE, 0);
  m_pVertexBuffer.reset(buffer);
  // Room for every quad the vertex buffer holds: 512 quads of 4 * 28 bytes are 57344 bytes.
  m_pQuadBuffer.reset(new unsigned char[static_cast<size_t>(m_nMaxQuads) * kQuadBytes]);
}

void CKilnParticleLibrary::Done() {
  m_pQuadBuffer.reset();
  m_pVertexBuffer.reset();
}

void CKilnParticleLibrary::LogProblemOnce(EProblem problem, const char* text) {
  if (m_nLoggedProblems & problem)
    return;
  // Each problem is one bit, so logging one does not silence the others.
  m_nLoggedProblems |= problem;
  Engine::CLog::GetSingleton().PrintLn("Kiln: %s", text);
}

IKilnFile* CKilnParticleLibrary::LoadKilnFile(const char* path) {
  Engine::CFile file;
  if (!file.Open(path))
    throw CKilnException("Unable to open .kiln file '%s'", path);
  std::unique_ptr<CKilnFile> kilnFile(new CKilnFile(this));
  Engine::CArchive archive(&file);
  CKilnReader reader(archive, path);
  kilnFile->Serialize(reader);
  if (file.Tell() != file.GetSize())
    reader.Corrupted();
  file.Close();
  return kilnFile.release();
}

IKilnFile* CKilnParticleLibrary::LoadKilnFile(IKilnFileIO* io) {
  CKilnFileIO file(io);
  std::unique_ptr<CKilnFile> kilnFile(new CKilnFile(this));
  try {
    Engine::CArchive archive(&file);
    CKilnReader reader(archive, nullptr);
    kilnFile->Serialize(reader);
  } catch (const Engine::CException& e) {
    // Hosts that supply their own stream get the library's exception type. The "%s" keeps percent
    // signs in the message from being read as formats.
    throw CKilnException("%s", e.GetMessage());
  }
  long position = io->Tell();
  if (position != file.GetSize())
    throw CKilnException("Invalid or corrupted .kiln file ");
  return kilnFile.release();
}

} // namespace KilnParticles
