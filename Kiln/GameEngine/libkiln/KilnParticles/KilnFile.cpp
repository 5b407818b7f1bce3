#include "KilnParticles/KilnFile.h"

#include <cstring>

#include "KilnParticles/KilnException.h"
#include "KilnParticles/KilnParticleEmitter.h"
#include "KilnParticles/KilnParticleLibrary.h"
#include "KilnParticles/KilnParticleShape.h"
#include "KilnParticles/KilnReader.h"

namespace KilnParticles {

namespace {
// Smallest records on disk, for the count checks.
const long kMinShapeBytes = 4 + 1 + 4 + 4 + 4 + 1 + 1;
const int kTrailingValues = 13;
} // namespace

CKilnFile::~CKilnFile() {
  for (int i = 0; i < m_nEmitters; ++i)
    delete m_ppEmitters[i];
  delete[] m_ppEmitters;
  for (int i = 0; i < m_nShapes; ++i)
    delete m_ppShapes[i];
  delete[] m_ppShapes;
}

void CKilnFile::Serialize(CKilnReader& reader) {
  if (reader.ReadU32() != kFileId)
    throw CKilnException("Invalid .kiln file ID");
  uint32_t version = reader.ReadU32();
  if (version < kVersion)
    throw CKilnException("File was saved using old Kiln editor. Please, update this .kiln file.");
  if (version > kVersion)
    throw CKilnException(
        "File was saved using new Kiln editor. Please, make sure your are using SDK from the same distribution.");

  m_Meshes.Serialize(reader);

  uint32_t shapes = reader.ReadCount(kMinShapeBytes);
  if (shapes > 0)
    m_ppShapes = new CKilnParticleShape*[shapes]();
  for (uint32_t i = 0; i < shapes; ++i) {
    m_ppShapes[i] = new CKilnParticleShape(m_pLibrary);
    m_nShapes = static_cast<int>(i + 1);
    m_ppShapes[i]->Serialize(reader);
  }

  uint32_t emitters = reader.ReadCount(CKilnReader::kMinEmitterBytes);
  if (emitters > 0)
    m_ppEmitters = new CKilnParticleEmitter*[emitters]();
  for (uint32_t i = 0; i < emitters; ++i) {
    m_ppEmitters[i] = new CKilnParticleEmitter(m_pLibrary, this, nullptr);
    m_nEmitters = static_cast<int>(i + 1);
    m_ppEmitters[i]->Serialize(reader);
  }

  m_Meshes.CreateVertexAndIndexBuffers(m_pLibrary ? m_pLibrary->GetGraphicsDevice() : nullptr);

  for (int i = 0; i < kTrailingValues; ++i)
    reader.ReadU32();
}

void CKilnFile::CreateTextures() {
  for (int i = 0; i < m_nShapes; ++i) {
    CKilnParticleShape* shape = m_ppShapes[i];
    if (!IsShapeUsed(shape))
      continue;
    for (int frame = 0; frame < shape->GetNumFrames(); ++frame)
      if (!shape->GetFrame(frame).CreateTexture())
        break;
  }
  m_Meshes.GetScene().CreateTextures(m_pLibrary);
}

void CKilnFile::DestroyTextures() {
  for (int i = 0; i < m_nShapes; ++i)
    for (int frame = 0; frame < m_ppShapes[i]->GetNumFrames(); ++frame)
      m_ppShapes[i]->GetFrame(frame).DestroyTexture();
}

void CKilnFile::InvalidateTextures() {
  for (int i = 0; i < m_nShapes; ++i)
    for (int frame = 0; frame < m_ppShapes[i]->GetNumFrames(); ++frame)
      m_ppShapes[i]->GetFrame(frame).InvalidateTexture();
}

IKilnParticleEmitter* CKilnFile::CreateEmitter(const char* name) {
  auto* emitter = static_cast<CKilnParticleEmitter*>(FindEmitter(name));
  if (!emitter)
    throw CKilnException("Unable to find Kiln emitter '%s'", name ? name : "");
  return new CKilnParticleEmitter(*emitter);
}

IKilnParticleEmitter* CKilnFile::FindEmitter(const char* name) {
  if (!name)
    return nullptr;
  for (int i = 0; i < m_nEmitters; ++i) {
    const char* own = m_ppEmitters[i]->GetName();
    if (own && std::strcmp(own, name) == 0)
      return m_ppEmitters[i];
  }
  return nullptr;
}

IKilnParticleEmitter* CKilnFile::GetFileEmitter(int index) {
  if (index < 0 || index >= m_nEmitters)
    return nullptr;
  return m_ppEmitters[index];
}

CKilnParticleShape* CKilnFile::FindShape(int id) const {
  for (int i = 0; i < m_nShapes; ++i)
    if (m_ppShapes[i]->GetId() == id)
      return m_ppShapes[i];
  return nullptr;
}

bool CKilnFile::IsShapeUsed(CKilnParticleShape* shape) const {
  for (int i = 0; i < m_nEmitters; ++i)
    if (m_ppEmitters[i]->IsShapeUsed(shape))
      return true;
  return false;
}

} // namespace KilnParticles
